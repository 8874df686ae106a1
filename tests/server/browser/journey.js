// A class in a real browser: headless Chromium from Debian, driven by playwright-core, signs
// students in to the real server running this build's installed suite, reads the screen from
// xterm.js and checks a sixel picture's pixels. Exits 77 (skipped) only without Chromium.
'use strict';

const fs = require('fs');
const path = require('path');
const harness = require('./class_harness.js');

const { check } = harness;
const GRACE_SECONDS = 8;
const env = process.env;
const chromiumPath = harness.chromiumOrSkip();
const { chromium } = require('playwright-core');

const folders = harness.scratchClass('browser');
const { scratch, data } = folders;
const shots = env.ZOL_SCREENSHOTS || scratch;

function fail(message) {
  throw new Error(message);
}

function classCommand(...args) {
  return harness.classCommand(data, ...args);
}

async function screenText(page) {
  return page.evaluate(() => {
    const buffer = window.zolTerminal.buffer.active;
    const lines = [];
    for (let i = 0; i < buffer.length; ++i) lines.push(buffer.getLine(i).translateToString(true));
    return lines.join('\n');
  });
}

// Waits until the screen holds every one of `texts` (spaces compared loosely, as the screens
// align them), so a screen still being drawn over the last one is not taken for it.
async function see(page, texts, timeout = 30000) {
  const wanted = [].concat(texts).map((text) => text.replace(/\s+/g, ''));
  const until = Date.now() + timeout;
  let shown = '';
  while (Date.now() < until) {
    shown = await screenText(page);
    const flat = shown.replace(/\s+/g, '');
    if (wanted.every((text) => flat.includes(text))) return shown;
    await page.waitForTimeout(100);
  }
  fail('expected ' + JSON.stringify(texts) + ' on the screen:\n' + shown);
}

// A question of the timed test, drawn whole.
function testQuestion(n) {
  return ['QUESTION: ' + String(n).padStart(2, '0'), 'SKIP', '<F8> STATUS'];
}

// Pixels of the image layer that are neither clear nor the black background.
async function picturePixels(page) {
  return page.evaluate(() => {
    let lit = 0;
    for (const canvas of document.querySelectorAll('#screen canvas')) {
      if (canvas.width === 0 || canvas.height === 0) continue;
      const context = canvas.getContext('2d');
      if (!context) continue;
      const pixels = context.getImageData(0, 0, canvas.width, canvas.height).data;
      for (let i = 0; i < pixels.length; i += 4) {
        if (pixels[i + 3] > 0 && pixels[i] + pixels[i + 1] + pixels[i + 2] > 60) ++lit;
      }
    }
    return lit;
  });
}

// What the pages report, for the message when a step fails.
const pageLog = [];

async function signIn(context, base, name, password, newPassword) {
  const page = await context.newPage();
  page.on('console', (message) => pageLog.push(name + ': ' + message.text()));
  page.on('pageerror', (error) => pageLog.push(name + ': ' + error.message));
  await page.goto(base + '/');
  await page.fill('#name', name);
  await page.fill('#password', password);
  await Promise.all([page.waitForNavigation(), page.click('button[type=submit]')]);
  if (newPassword) {
    const asked = await page.content();
    check(asked.includes('choose your own password'),
          'a one-time password did not ask for a new one:\n' + asked);
    await page.fill('#new_password', newPassword);
    await page.fill('#repeat_password', newPassword);
    await Promise.all([page.waitForNavigation(), page.click('button[type=submit]')]);
  }
  check(new URL(page.url()).pathname === '/terminal', 'signed in at ' + page.url());
  return page;
}

function scoreFile(name) {
  const file = path.join(data, 'students', harness.accountId(data, name), 'sm_zol.dat');
  return fs.existsSync(file) ? fs.readFileSync(file, 'latin1').split('\r\n') : [];
}

async function waitFor(condition, what, timeout = 30000) {
  const until = Date.now() + timeout;
  while (Date.now() < until) {
    if (condition()) return;
    await new Promise((resolve) => setTimeout(resolve, 200));
  }
  fail('timed out waiting for ' + what);
}

async function main() {
  harness.installSuite(folders);
  const alice = classCommand('add', 'Alice');
  const bob = classCommand('add', 'Bob');
  const { server, base } = await harness.startServer(folders, ['--grace', String(GRACE_SECONDS)]);
  const browser = await chromium.launch({ executablePath: chromiumPath, args: ['--no-sandbox'] });
  try {
    const contextA = await browser.newContext({ viewport: { width: 1280, height: 900 } });
    // A wrong password is refused with the sign-in page again.
    const refused = await contextA.request.post(base + '/login', {
      form: { name: 'Alice', password: 'not the password' }, maxRedirects: 0,
      headers: { Origin: base }
    });
    check(refused.status() === 401, 'a wrong password got ' + refused.status());
    check((await refused.text()).includes('Wrong name or password.'), 'no refusal message');

    let page = await signIn(contextA, base, 'Alice', alice, 'alices own password');
    // The name entry starts with the account's name; the student may change it.
    await see(page, ['ZOL MATH - [Student Name]', 'Enter Student Name: Alice']);
    for (let k = 0; k < 'Alice'.length; ++k) await page.keyboard.press('Backspace');
    await page.keyboard.type('ALICE');
    // The on-screen key row sends its keys as the keyboard does.
    await page.click('#keys button[data-key=Enter]');
    await see(page, '<SPACE BAR> START');
    await page.keyboard.press(' ');
    await see(page, 'ZOL MATH MENU : TEST #1');
    await see(page, 'ALICE');
    await page.keyboard.press('b');
    await see(page, 'SPACE BAR begin');
    await page.keyboard.press(' ');
    let shown = await see(page, testQuestion(1));
    // The first choice offered, whichever letters this question uses.
    const letters = /SKIP\s+([A-K])/.exec(shown);
    check(letters, 'no answer row:\n' + shown);
    await page.keyboard.press(letters[1].toLowerCase());
    shown = await see(page, testQuestion(2));

    // Skip on to a question with a figure, and show it with F9: a sixel picture in pixels.
    let pixels = 0;
    for (let n = 2; n <= 60 && pixels === 0; ++n) {
      if (shown.includes('<F9> GRAPH')) {
        await page.keyboard.press('F9');
        const until = Date.now() + 10000;
        while (Date.now() < until && (pixels = await picturePixels(page)) === 0)
          await page.waitForTimeout(200);
        if (pixels > 0) break;
      }
      await page.keyboard.press('s');
      shown = await see(page, testQuestion(n + 1));
    }
    check(pixels > 1000, 'F9 drew no picture (' + pixels + ' lit pixels)');
    await page.screenshot({ path: path.join(shots, 'server-picture.png') });
    await page.keyboard.press(' ');
    shown = await see(page, ['QUESTION:', 'SKIP', '<F8> STATUS']);
    const question = Number(/QUESTION:\s+(\d\d)/.exec(shown)[1]);
    await page.screenshot({ path: path.join(shots, 'server-question.png') });

    // Closing the tab leaves the session for the grace time: signing in again comes back to it.
    await page.close();
    await contextA.close();
    const contextA2 = await browser.newContext({ viewport: { width: 1280, height: 900 } });
    page = await signIn(contextA2, base, 'Alice', 'alices own password');
    await see(page, testQuestion(question));

    // Bob's sign-in opens Bob's own suite; Alice's page stays on Alice's.
    const contextB = await browser.newContext();
    const pageB = await signIn(contextB, base, 'Bob', bob, 'bobs own password');
    await see(pageB, 'Enter Student Name:');
    await pageB.keyboard.type('BOB');
    await see(pageB, 'BOB');
    shown = await see(page, testQuestion(question));
    check(!shown.includes('BOB'), "Bob's keys reached Alice's screen");
    check(!(await screenText(pageB)).includes('ALICE'), "Alice's screen reached Bob's page");
    const socketStatus = await pageB.evaluate(async (target) => {
      const response = await fetch(target + '/ws', { headers: { Upgrade: 'websocket' } });
      return response.status;
    }, base);
    check(socketStatus !== 101, 'a plain fetch opened /ws');

    // Closed for good: after the grace time the programs are hung up and the run is saved.
    await page.close();
    await waitFor(() => scoreFile('Alice')[3] === '1', "Alice's run in her score file",
                  (GRACE_SECONDS + 30) * 1000);
    const score = scoreFile('Alice');
    check(score[0] === 'ALICE', 'the score file names ' + score[0]);
    check(/^[1-5]/.test(score[5]), 'the first answer was not kept: ' + score[5]);
    check(scoreFile('Bob')[0] !== 'ALICE', "Alice's run went into Bob's folder");
    console.log('The browser journey passed; screenshots in ' + shots);
  } finally {
    await browser.close();
    server.kill('SIGTERM');
    await new Promise((resolve) => server.on('exit', resolve));
  }
}

main().then(() => {
  fs.rmSync(scratch, { recursive: true, force: true });
}, (error) => {
  console.error(error.stack || String(error));
  if (pageLog.length) console.error('The pages said:\n' + pageLog.join('\n'));
  process.exit(1);
});
