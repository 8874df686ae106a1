// The teacher's class page in headless Chromium (Debian's, driven by the server tests'
// playwright-core): a student's finished test shows as a row and in the topic chart, and the
// table sorts by a column. Exits 77 (skipped) only without Chromium.
'use strict';

const fs = require('fs');
const path = require('path');
const harness = require(path.join(__dirname, '../../server/browser/class_harness.js'));

const { check } = harness;
const env = process.env;
const chromiumPath = harness.chromiumOrSkip();
const { chromium } = require('playwright-core');

const folders = harness.scratchClass('teacher');
const { scratch, prefix, data } = folders;

function classCommand(...args) {
  return harness.classCommand(data, ...args);
}

// A finished test as the timed test leaves it: the name, the time left twice, status 4, 99,
// then the answers; `right` of them the key's.
function writeFinishedTest(name, right) {
  const table = fs.readFileSync(path.join(prefix, 'share/zolmath/zm_zol.dat'), 'latin1');
  const keys = table.split('\r\n')[1].slice(0, 60);
  let answers = '';
  for (let q = 0; q < 60; ++q) answers += q < right ? keys[q] : String((Number(keys[q]) % 5) + 1);
  const home = path.join(data, 'students', harness.accountId(data, name));
  fs.mkdirSync(home, { recursive: true });
  fs.writeFileSync(path.join(home, 'sm_zol.dat'),
                   [name, '0815', '0815', '4', '99', answers].join('\r\n'), 'latin1');
}

async function main() {
  harness.installSuite(folders);
  classCommand('add', 'Ann Lee');
  classCommand('add', 'Bo, "B"');
  const teacherPassword = classCommand('teacher-password');
  writeFinishedTest('Ann Lee', 45);
  writeFinishedTest('Bo, "B"', 12);
  const { server, base } = await harness.startServer(folders);
  const browser = await chromium.launch({ executablePath: chromiumPath, args: ['--no-sandbox'] });
  try {
    const page = await browser.newPage({ viewport: { width: 1400, height: 1000 } });
    const errors = [];
    page.on('pageerror', (error) => errors.push(error.message));
    await page.goto(base + '/');
    await page.fill('#name', 'teacher');
    await page.fill('#password', teacherPassword);
    await Promise.all([page.waitForNavigation(), page.click('button[type=submit]')]);
    await page.fill('#new_password', 'the teachers own');
    await page.fill('#repeat_password', 'the teachers own');
    await Promise.all([page.waitForNavigation(), page.click('button[type=submit]')]);
    check(new URL(page.url()).pathname === '/teacher/', 'the teacher landed at ' + page.url());

    const rows = () => page.$$eval('#class tbody tr',
      (trs) => trs.map((tr) => Array.from(tr.cells).map((td) => td.textContent)));
    const shown = await rows();
    const ann = shown.find((row) => row[0] === 'Ann Lee');
    check(ann && ann[1] === 'Test Mode completed' && ann[2] === '60' && ann[3] === '45' &&
          ann[4] === '75.0', 'Ann\'s row: ' + JSON.stringify(shown));
    check(shown.some((row) => row[0] === 'Bo, "B"' && row[3] === '12'),
          'Bo\'s row: ' + JSON.stringify(shown));

    // The chart: one bar per topic, drawn, with the topic's name beside it.
    const bars = await page.$$eval('svg.chart rect.bar', (rects) => rects.map((r) => {
      const box = r.getBoundingClientRect();
      return { width: box.width, height: box.height };
    }));
    check(bars.length === 6 && bars.every((b) => b.height > 0) && bars.some((b) => b.width > 0),
          'the topic chart: ' + JSON.stringify(bars));
    const labels = await page.$$eval('svg.chart text', (texts) => texts.map((t) => t.textContent));
    check(labels.includes('Trigonometry'), 'the chart\'s labels: ' + JSON.stringify(labels));

    // A click on "Right" sorts by it, a second click the other way.
    await page.click('#class thead th:nth-child(4)');
    check((await rows())[0][0] === 'Bo, "B"', 'ascending by right: ' + JSON.stringify(await rows()));
    await page.click('#class thead th:nth-child(4)');
    check((await rows())[0][0] === 'Ann Lee', 'descending by right');
    // In a 1280-pixel window the whole table fits: the groups and topics under short headings
    // (G1-G3, T1-T6), each with its full name on hover and in the legend under the table.
    await page.setViewportSize({ width: 1280, height: 800 });
    const fit = await page.evaluate(() => {
      const table = document.getElementById('class');
      return { right: table.getBoundingClientRect().right,
               window: document.documentElement.clientWidth,
               headings: Array.from(table.tHead.rows[0].cells,
                                    (th) => ({ text: th.textContent.trim(), title: th.title })),
               legend: document.querySelector('.legend').textContent };
    });
    check(fit.right <= fit.window, 'the class table is ' + fit.right + ' pixels wide at ' +
          fit.window);
    const short = fit.headings.filter((h) => /^[GT]\d$/.test(h.text));
    check(short.length === 9 && short.every((h) => h.title.length > 2 && fit.legend.includes(h.title)),
          'the short headings: ' + JSON.stringify(fit.headings) + ' legend ' + fit.legend);
    check(short.some((h) => h.title === 'Trigonometry'), 'no topic named in full: ' +
          JSON.stringify(short));
    await page.screenshot({ path: path.join(env.ZOL_SCREENSHOTS || scratch, 'teacher-class.png'),
                            fullPage: true });
    check(errors.length === 0, 'page errors: ' + errors.join('; '));
  } finally {
    await browser.close();
    server.kill('SIGTERM');
  }
}

main().then(() => {
  fs.rmSync(scratch, { recursive: true, force: true });
  console.log('the class page shows the finished students and the chart');
}, (error) => {
  console.error(error.stack || String(error));
  process.exit(1);
});
