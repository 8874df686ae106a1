// A school in headless Chromium (Debian's, driven by the server tests' playwright-core): the
// administrator adds a teacher; the teacher makes a class, imports thirty names, prints the
// sign-in slips (read back with pdftotext) and gives one student 90 minutes, whose first Test
// Mode then shows 90:00; a second teacher gets 403 on all of it. Exits 77 only without Chromium.
'use strict';

const { execFileSync } = require('child_process');
const fs = require('fs');
const path = require('path');
const harness = require(path.join(__dirname, '../../server/browser/class_harness.js'));

const { check, see } = harness;
const env = process.env;
const chromiumPath = harness.chromiumOrSkip();
const { chromium } = require('playwright-core');

const folders = harness.scratchClass('school');
const { scratch, data } = folders;
const shots = env.ZOL_SCREENSHOTS || scratch;

// Signs in with a one-time password and chooses `own`; the page it lands on.
async function firstSignIn(browser, base, name, oneTime, own) {
  const context = await browser.newContext({ viewport: { width: 1400, height: 1000 } });
  const page = await context.newPage();
  await page.goto(base + '/');
  await page.fill('#name', name);
  await page.fill('#password', oneTime);
  await Promise.all([page.waitForNavigation(), page.click('button[type=submit]')]);
  await page.fill('#new_password', own);
  await page.fill('#repeat_password', own);
  await Promise.all([page.waitForNavigation(), page.click('button[type=submit]')]);
  return page;
}

// The slips page's names and passwords.
async function slipsShown(page) {
  return page.$$eval('#slips tbody tr',
    (trs) => trs.map((tr) => ({ name: tr.cells[0].textContent, password: tr.cells[1].textContent })));
}

async function submit(page, selector) {
  await Promise.all([page.waitForNavigation(), page.click(selector)]);
}

async function main() {
  harness.installSuite(folders);
  const adminPassword = harness.classCommand(data, 'teacher-password');
  const { server, base } = await harness.startServer(folders);
  const browser = await chromium.launch({ executablePath: chromiumPath, args: ['--no-sandbox'] });
  try {
    // The administrator adds two teachers on the school page.
    const admin = await firstSignIn(browser, base, 'teacher', adminPassword, 'the admins own');
    check(new URL(admin.url()).pathname === '/teacher/', 'the administrator landed at ' + admin.url());
    const teachers = {};
    for (const name of ['Kim Ito', 'Lee Ray']) {
      await admin.fill('form[action="/teacher/teachers/add"] input[name=name]', name);
      await submit(admin, 'form[action="/teacher/teachers/add"] button');
      const slips = await slipsShown(admin);
      check(slips.length === 1 && slips[0].name === name, 'the teacher\'s slip: ' + JSON.stringify(slips));
      teachers[name] = slips[0].password;
      await admin.goto(base + '/teacher/');
    }
    const listed = await admin.$$eval('#teachers tbody tr', (trs) => trs.map((tr) => tr.cells[0].textContent));
    check(listed.join() === 'Kim Ito,Lee Ray', 'the teachers listed: ' + JSON.stringify(listed));

    // Kim makes a class and imports thirty names, one refused as a duplicate.
    const kim = await firstSignIn(browser, base, 'Kim Ito', teachers['Kim Ito'], 'kims own password');
    check(new URL(kim.url()).pathname === '/teacher/', 'Kim landed at ' + kim.url());
    await kim.fill('form[action="/teacher/classes/new"] input[name=name]', 'Algebra II, period 3');
    await submit(kim, 'form[action="/teacher/classes/new"] button');
    const classPath = new URL(kim.url()).pathname;
    check(/^\/teacher\/class\/\d+$/.test(classPath), 'the new class at ' + kim.url());
    let csv = 'Name,Class\r\n';
    for (let i = 1; i <= 30; ++i) csv += 'Student ' + String(i).padStart(2, '0') + ',\r\n';
    csv += '"student 07",\r\n';
    await kim.setInputFiles('input[type=file][name=roster]',
                            { name: 'roster.csv', mimeType: 'text/csv', buffer: Buffer.from(csv) });
    await submit(kim, 'form[enctype="multipart/form-data"] button');
    const preview = await kim.$$eval('#preview tbody tr', (trs) => trs.map((tr) => tr.cells[3].textContent));
    check(preview.length === 31 && preview.filter((p) => p === 'added').length === 30 &&
          preview[30].includes('twice'), 'the preview: ' + JSON.stringify(preview));
    await kim.screenshot({ path: path.join(shots, 'school-import-preview.png'), fullPage: true });
    await submit(kim, 'form[action$="/import-commit"] button');
    const slips = await slipsShown(kim);
    check(slips.length === 30 && slips[0].name === 'Student 01', 'thirty slips: ' + slips.length);
    await kim.screenshot({ path: path.join(shots, 'school-slips.png'), fullPage: true });

    // The slips as a PDF, every name and password in it beside the page's address.
    const [download] = await Promise.all([kim.waitForEvent('download'),
                                          kim.click('button[name=paper][value=a4]')]);
    const pdf = path.join(scratch, 'slips.pdf');
    await download.saveAs(pdf);
    const text = execFileSync('pdftotext', ['-enc', 'UTF-8', pdf, '-'], { encoding: 'utf8' });
    for (const slip of slips)
      check(text.includes(slip.name) && text.includes(slip.password), 'the PDF lacks ' + slip.name);
    check(text.includes(base + '/'), 'the PDF names no address:\n' + text.slice(0, 400));
    const info = execFileSync('pdfinfo', [pdf], { encoding: 'utf8' });
    check(/Pages:\s+3/.test(info) && info.includes('(A4)'), 'the PDF: ' + info);

    // Ninety minutes for Student 05, shown on the class page.
    await kim.goto(base + classPath);
    const row = kim.locator('#roster tbody tr', { hasText: 'Student 05' });
    await row.locator('select[name=minutes]').selectOption('90');
    await Promise.all([kim.waitForNavigation(), row.locator('form[action$="/time"] button').click()]);
    check((await row.locator('td').nth(2).textContent()) === '90 min', 'the time shown');
    await kim.screenshot({ path: path.join(shots, 'school-class.png'), fullPage: true });
    const fifth = slips.find((s) => s.name === 'Student 05');
    const studentId = /student\/(\d+)/.exec(await row.locator('a').first().getAttribute('href'))[1];

    // The student's first Test Mode has 90 minutes.
    const student = await firstSignIn(browser, base, 'Student 05', fifth.password, 'fives own pass');
    check(new URL(student.url()).pathname === '/terminal', 'the student landed at ' + student.url());
    // The name entry starts with the account's name; it is rubbed out and typed anew.
    await see(student, 'Enter Student Name: Student 05');
    for (let i = 0; i < 'Student 05'.length; ++i) await student.keyboard.press('Backspace');
    await student.keyboard.type('FIVE');
    await student.keyboard.press('Enter');
    await see(student, '<SPACE BAR> START');
    await student.keyboard.press(' ');
    await see(student, 'ZOL MATH MENU : TEST #1');
    await student.keyboard.press('b');
    await see(student, 'SPACE BAR begin');
    await student.keyboard.press(' ');
    const shown = await see(student, 'QUESTION: 01');
    // 90:00 when drawn, a few seconds less on a loaded machine; an hour's test shows 59:xx.
    check(/TIME:\s+(90:00|89:[0-5]\d)/.test(shown), 'the clock:\n' + shown);
    await student.screenshot({ path: path.join(shots, 'school-ninety-minutes.png') });

    // The other teacher sees none of it.
    const lee = await firstSignIn(browser, base, 'Lee Ray', teachers['Lee Ray'], 'lees own password');
    for (const target of [classPath, '/teacher/student/' + studentId,
                          '/teacher/questions?class=' + classPath.split('/').pop()]) {
      const response = await lee.goto(base + target);
      check(response.status() === 403, target + ' gave Lee ' + response.status());
    }
    const posted = await lee.request.post(base + '/teacher/student/' + studentId + '/time', {
      form: { minutes: '120' }, headers: { Origin: base }, maxRedirects: 0
    });
    check(posted.status() === 403, 'Lee\'s form on Kim\'s student gave ' + posted.status());
    await lee.goto(base + '/teacher/');
    const leesRows = await lee.$$eval('#class tbody tr', (trs) => trs.length);
    check(leesRows === 0, 'Lee\'s class table has ' + leesRows + ' rows');
    check(!(await lee.content()).includes('Student 05'), 'Lee\'s page names Kim\'s student');
  } finally {
    await browser.close();
    server.kill('SIGTERM');
    await new Promise((resolve) => server.on('exit', resolve));
  }
}

main().then(() => {
  // A student's suite hung up at the server's stop may still be saving into its folder.
  fs.rmSync(scratch, { recursive: true, force: true, maxRetries: 20, retryDelay: 100 });
  console.log('a teacher\'s class, its roster, slips and extra time, kept from another teacher');
}, (error) => {
  console.error(error.stack || String(error));
  process.exit(1);
});
