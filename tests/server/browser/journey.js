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

const { screenText, see } = harness;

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

// Where the image layer's lit pixels lie, in the terminal's own pixels, and the size of one cell.
async function picturePlace(page) {
  return page.evaluate(() => {
    const box = { left: Infinity, top: Infinity, right: -1, bottom: -1 };
    for (const canvas of document.querySelectorAll('#screen canvas')) {
      if (canvas.width === 0 || canvas.height === 0) continue;
      const context = canvas.getContext('2d');
      if (!context) continue;
      const pixels = context.getImageData(0, 0, canvas.width, canvas.height).data;
      for (let i = 0; i < pixels.length; i += 4) {
        if (pixels[i + 3] === 0 || pixels[i] + pixels[i + 1] + pixels[i + 2] <= 60) continue;
        const x = (i / 4) % canvas.width;
        const y = Math.floor(i / 4 / canvas.width);
        box.left = Math.min(box.left, x);
        box.right = Math.max(box.right, x);
        box.top = Math.min(box.top, y);
        box.bottom = Math.max(box.bottom, y);
      }
    }
    const screen = document.querySelector('#screen .xterm-screen');
    return { box, width: screen.offsetWidth, height: screen.offsetHeight,
             cellWidth: screen.offsetWidth / 80, cellHeight: screen.offsetHeight / 25 };
  });
}

// The bytes each key of the on-screen row sends, as the suite gets them.
const ROW_KEYS = {
  Space: ' ', F1: '\x1bOP', F2: '\x1bOQ', F3: '\x1bOR', F5: '\x1b[15~', F7: '\x1b[18~',
  F8: '\x1b[19~', F9: '\x1b[20~', Escape: '\x1b', Enter: '\r', Backspace: '\x7f',
  ArrowLeft: '\x1b[D', ArrowUp: '\x1b[A', ArrowDown: '\x1b[B', ArrowRight: '\x1b[C'
};

// Every page keeps what it sends to the suite; while zolHoldKeys is set it sends nothing, so
// the key row can be tried on a live screen without changing it.
function recordSentKeys() {
  window.zolSent = '';
  window.zolHoldKeys = false;
  const send = WebSocket.prototype.send;
  WebSocket.prototype.send = function (data) {
    if (typeof data !== 'string') {
      window.zolSent += String.fromCharCode(...new Uint8Array(data.buffer || data));
      if (window.zolHoldKeys) return undefined;
    }
    return send.call(this, data);
  };
}

// Each key of the row, clicked or tapped, sends its bytes and nothing else; the row and the
// whole screen are inside the window and the keys big enough for a finger.
async function checkKeyRow(page, how) {
  const layout = await page.evaluate(() => {
    const rect = (element) => element.getBoundingClientRect().toJSON();
    return { view: { width: innerWidth, height: innerHeight },
             font: window.zolTerminal.options.fontSize,
             stage: rect(document.getElementById('stage')),
             screen: rect(document.querySelector('#screen .xterm-screen')),
             buttons: Array.from(document.querySelectorAll('#keys button'),
                                 (b) => ({ key: b.dataset.key || b.id, ...rect(b) })) };
  });
  const where = how + ' at ' + layout.view.width + ' x ' + layout.view.height;
  const inside = (r, outer) => r.left >= outer.left - 0.5 && r.right <= outer.right + 0.5 &&
                               r.top >= outer.top - 0.5 && r.bottom <= outer.bottom + 0.5;
  const view = { left: 0, top: 0, right: layout.view.width, bottom: layout.view.height };
  check(inside(layout.screen, layout.stage), 'the screen overflows its stage ' + where);
  // The largest whole font that fits: one size larger would not (a size adds about a
  // font size's share of the screen's width and height).
  const grow = (extent) => extent / layout.font + 2;
  check(layout.stage.width - layout.screen.width <= grow(layout.screen.width) ||
        layout.stage.height - layout.screen.height <= grow(layout.screen.height),
        'the screen does not fill its stage ' + where + ': ' + JSON.stringify(layout));
  const keys = layout.buttons.map((b) => b.key);
  for (const key of Object.keys(ROW_KEYS).concat(['keyboard']))
    check(keys.includes(key), 'the key row lacks ' + key);
  for (const b of layout.buttons) {
    check(inside(b, view), b.key + ' is outside the window ' + where);
    check(b.height >= 40 && b.width >= 40, b.key + ' is too small for a finger ' + where);
  }
  await page.evaluate(() => { window.zolHoldKeys = true; });
  for (const [key, bytes] of Object.entries(ROW_KEYS)) {
    await page.evaluate(() => { window.zolSent = ''; });
    const button = '#keys button[data-key=' + key + ']';
    if (how === 'tapped') await page.tap(button);
    else await page.click(button);
    const sent = await page.evaluate(() => window.zolSent);
    check(sent === bytes, key + ' sent ' + JSON.stringify(sent) + ' ' + where);
  }
  await page.evaluate(() => { window.zolHoldKeys = false; });
}

// Keeps what the page's terminal is given, from now on, in window.zolReceived.
async function recordOutput(page) {
  await page.evaluate(() => {
    const term = window.zolTerminal;
    const write = term.write.bind(term);
    window.zolReceived = '';
    term.write = (data, callback) => {
      if (data instanceof Uint8Array) {
        let text = '';
        for (let i = 0; i < data.length; ++i) text += String.fromCharCode(data[i]);
        window.zolReceived += text;
      }
      return write(data, callback);
    };
  });
}

// Where the suite put its last sixel picture: the cursor move before it (row and column from
// 1) and the raster's size in pixels.
function lastSixel(received) {
  const start = received.lastIndexOf('\x1bP');
  check(start >= 0, 'no sixel picture was sent');
  const moves = [...received.slice(0, start).matchAll(/\x1b\[(\d+);(\d+)H/g)];
  check(moves.length > 0, 'no cursor move before the picture');
  const raster = /q"\d+;\d+;(\d+);(\d+)/.exec(received.slice(start, start + 64));
  check(raster, 'the picture has no raster size');
  const move = moves[moves.length - 1];
  return { row: Number(move[1]), column: Number(move[2]), width: Number(raster[1]),
           height: Number(raster[2]) };
}

// The lit pixels of the picture stand inside the rectangle the suite sent it to: from the
// cell the cursor was put in, as wide and high as its raster.
async function checkPicturePlace(page, what) {
  const sent = lastSixel(await page.evaluate(() => window.zolReceived));
  const place = await picturePlace(page);
  const left = (sent.column - 1) * place.cellWidth;
  const top = (sent.row - 1) * place.cellHeight;
  const { box } = place;
  const detail = what + ': lit ' + JSON.stringify(box) + ', sent ' + JSON.stringify(sent) +
                 ', cells ' + place.cellWidth + ' x ' + place.cellHeight;
  check(box.right > box.left, what + ' drew nothing');
  check(box.left >= left - 1 && box.right <= left + sent.width + 1 && box.top >= top - 1 &&
        box.bottom <= top + sent.height + 1, 'the picture is not where the suite put it, ' + detail);
  return { sent, place, detail };
}

// The colours of a screenshot's pixels, read back in a page of their own (the suite's pages
// load no data: images).
async function screenshotPixels(context, png) {
  const reader = await context.newPage();
  try {
    return await reader.evaluate(async (url) => {
      const image = new Image();
      image.src = url;
      await image.decode();
      const canvas = document.createElement('canvas');
      canvas.width = image.width;
      canvas.height = image.height;
      const context = canvas.getContext('2d');
      context.drawImage(image, 0, 0);
      return { width: image.width, height: image.height,
               data: Array.from(context.getImageData(0, 0, image.width, image.height).data) };
    }, 'data:image/png;base64,' + png.toString('base64'));
  } finally {
    await reader.close();
  }
}

// The blue behind the logo, down a strip of the screen's first column (no picture there):
// one colour on every pixel row, no darker line where two text rows meet.
async function checkEvenBlue(page, what) {
  const box = await page.evaluate(() =>
    document.querySelector('#screen .xterm-screen').getBoundingClientRect().toJSON());
  const png = await page.screenshot({ clip: { x: Math.ceil(box.left) + 1, y: Math.ceil(box.top),
                                              width: 3, height: Math.floor(box.height) } });
  const pixels = await screenshotPixels(page.context(), png);
  const colours = new Map();
  for (let i = 0; i < pixels.data.length; i += 4) {
    const colour = pixels.data.slice(i, i + 3).join(',');
    colours.set(colour, (colours.get(colour) || 0) + 1);
  }
  check(colours.size === 1 && colours.has('0,0,170'),
        'the logo\'s blue is not even ' + what + ': ' + JSON.stringify([...colours]));
}

// Waits for the logo, the first picture after the name entry: its pixels drawn.
async function waitForLogo(page) {
  const until = Date.now() + 15000;
  while (Date.now() < until) {
    if ((await picturePixels(page)) > 1000) return;
    await page.waitForTimeout(100);
  }
  fail('the logo was not drawn');
}

// What the pages report, for the message when a step fails.
const pageLog = [];

async function signIn(context, base, name, password, newPassword) {
  await context.addInitScript(recordSentKeys);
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
  const jose = classCommand('add', 'Jos\u00e9 N\u00fa\u00f1ez');
  const { server, base } = await harness.startServer(folders, ['--grace', String(GRACE_SECONDS)]);
  const browser = await chromium.launch({ executablePath: chromiumPath, args: ['--no-sandbox'] });
  try {
    const contextA = await browser.newContext({ viewport: { width: 1280, height: 800 } });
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
    await recordOutput(page);
    // The on-screen key row sends its keys as the keyboard does.
    await page.click('#keys button[data-key=Enter]');
    // The logo: an even blue behind it, and the picture centred where the suite put it.
    await waitForLogo(page);
    await checkEvenBlue(page, 'at 1280 x 800');
    const logo = await checkPicturePlace(page, 'the logo');
    const logoMiddle = (logo.sent.column - 1) * logo.place.cellWidth + logo.sent.width / 2;
    // The suite learns the cell size in whole pixels, and the page's cells may be a fraction
    // wider: centred to within two cells (drawn at the top-left it was six cells off).
    check(Math.abs(logoMiddle - logo.place.width / 2) <= 2 * logo.place.cellWidth,
          'the logo is not centred: ' + logo.detail);
    await page.screenshot({ path: path.join(shots, 'server-logo.png') });
    await see(page, '<SPACE BAR> START');
    await page.click('#keys button[data-key=Space]');
    await see(page, 'ZOL MATH MENU : TEST #1');
    await see(page, 'ALICE');
    await page.keyboard.press('b');
    await see(page, 'SPACE BAR begin');
    await page.click('#keys button[data-key=Space]');
    let shown = await see(page, testQuestion(1));
    await checkKeyRow(page, 'clicked');
    // The first choice offered, whichever letters this question uses.
    const letters = /SKIP\s+([A-K])/.exec(shown);
    check(letters, 'no answer row:\n' + shown);
    await page.keyboard.press(letters[1].toLowerCase());
    shown = await see(page, testQuestion(2));

    // Skip on to a question with a figure, and show it with F9: a sixel picture in pixels.
    let pixels = 0;
    for (let n = 2; n <= 60 && pixels === 0; ++n) {
      if (shown.includes('<F9> GRAPH')) {
        await page.click('#keys button[data-key=F9]');
        const until = Date.now() + 10000;
        while (Date.now() < until && (pixels = await picturePixels(page)) === 0)
          await page.waitForTimeout(200);
        if (pixels > 0) break;
      }
      await page.keyboard.press('s');
      shown = await see(page, testQuestion(n + 1));
    }
    check(pixels > 1000, 'F9 drew no picture (' + pixels + ' lit pixels)');
    await checkPicturePlace(page, 'a figure');
    await page.screenshot({ path: path.join(shots, 'server-picture.png') });
    await page.click('#keys button[data-key=Space]');
    shown = await see(page, ['QUESTION:', 'SKIP', '<F8> STATUS']);
    const question = Number(/QUESTION:\s+(\d\d)/.exec(shown)[1]);
    await page.screenshot({ path: path.join(shots, 'server-question.png') });

    // Closing the tab leaves the session for the grace time: signing in again comes back to it.
    await page.close();
    await contextA.close();
    const contextA2 = await browser.newContext({ viewport: { width: 1280, height: 900 } });
    page = await signIn(contextA2, base, 'Alice', 'alices own password');
    await see(page, testQuestion(question));

    // José's sign-in, on a phone held upright, opens José's own suite, the name filled in;
    // Alice's page stays on Alice's.
    const contextB = await browser.newContext({ viewport: { width: 390, height: 844 },
                                                isMobile: true, hasTouch: true });
    const joseName = 'Jos\u00e9 N\u00fa\u00f1ez';
    const pageB = await signIn(contextB, base, joseName, jose, 'joses own password');
    await see(pageB, 'Enter Student Name: ' + joseName);
    await checkKeyRow(pageB, 'tapped');
    // The keyboard button opens the system keyboard (the terminal's text field takes the
    // focus) and closes it again.
    const typing = () => pageB.evaluate(() =>
      document.activeElement === window.zolTerminal.textarea &&
      document.getElementById('keyboard').getAttribute('aria-pressed') === 'true');
    await pageB.evaluate(() => window.zolTerminal.textarea.blur());
    await pageB.tap('#keyboard');
    check(await typing(), 'the keyboard button did not focus the terminal');
    await pageB.tap('#keyboard');
    check(!(await typing()), 'the keyboard button did not close the keyboard');
    await pageB.tap('#keyboard');
    await pageB.keyboard.type('BOB');
    await see(pageB, joseName + 'BOB');
    shown = await see(page, testQuestion(question));
    check(!shown.includes('BOB'), "Bob's keys reached Alice's screen");
    check(!(await screenText(pageB)).includes('ALICE'), "Alice's screen reached Jos\u00e9's page");
    // Back to the name as given, taken with Enter: kept in code page 437 (é 0x82, ú 0xA3,
    // ñ 0xA4), and the logo's blue even on the phone too.
    for (let k = 0; k < 3; ++k) await pageB.tap('#keys button[data-key=Backspace]');
    await recordOutput(pageB);
    await pageB.tap('#keys button[data-key=Enter]');
    await waitForLogo(pageB);
    await checkEvenBlue(pageB, 'at 390 x 844');
    await pageB.screenshot({ path: path.join(shots, 'server-phone-logo.png') });
    await see(pageB, '<SPACE BAR> START');
    await waitFor(() => scoreFile(joseName)[0] === 'Jos\x82 N\xa3\xa4ez',
                  "Jos\u00e9's name in code page 437 in the score file");
    // A tablet, upright and on its side: the row and the screen fit there too.
    for (const size of [{ width: 820, height: 1180 }, { width: 1180, height: 820 }]) {
      await pageB.setViewportSize(size);
      await pageB.waitForTimeout(300);
      await checkKeyRow(pageB, 'tapped');
    }
    await pageB.screenshot({ path: path.join(shots, 'server-tablet.png') });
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
    check(scoreFile(joseName)[0] !== 'ALICE', "Alice's run went into Jos\u00e9's folder");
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
