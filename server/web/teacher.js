// The teacher's tables sort by a column when its heading is clicked (again: the other way).
// Number columns sort by value, empty cells first; the rest by text in the reader's language.
'use strict';

function cellValue(row, column, numeric) {
  const cell = row.cells[column];
  const value = cell.dataset.value !== undefined ? cell.dataset.value : cell.textContent;
  return numeric ? parseFloat(value) || 0 : value;
}

function sortBy(table, heading, column) {
  const numeric = heading.dataset.kind === 'number';
  const ascending = heading.getAttribute('aria-sort') !== 'ascending';
  for (const other of table.tHead.rows[0].cells) other.removeAttribute('aria-sort');
  heading.setAttribute('aria-sort', ascending ? 'ascending' : 'descending');
  const body = table.tBodies[0];
  const rows = Array.from(body.rows);
  rows.sort((a, b) => {
    const x = cellValue(a, column, numeric);
    const y = cellValue(b, column, numeric);
    const order = numeric ? x - y : String(x).localeCompare(String(y));
    return ascending ? order : -order;
  });
  for (const row of rows) body.appendChild(row);
}

for (const table of document.querySelectorAll('table.sortable')) {
  Array.from(table.tHead.rows[0].cells).forEach((heading, column) => {
    heading.tabIndex = 0;
    heading.addEventListener('click', () => sortBy(table, heading, column));
    heading.addEventListener('keydown', (event) => {
      if (event.key === 'Enter' || event.key === ' ') {
        event.preventDefault();
        sortBy(table, heading, column);
      }
    });
  });
}
