// What the browser tests share: the skip without Chromium, a scratch folder with this build's
// suite installed into it, the server's class commands and the server itself on a free port.
'use strict';

const { execFileSync, spawn } = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');

const SKIPPED = 77;
const env = process.env;

// The Chromium the build found; without one the test says so and is skipped.
function chromiumOrSkip() {
  if (!env.ZOL_CHROMIUM || !fs.existsSync(env.ZOL_CHROMIUM)) {
    console.log('SKIPPED: Chromium is not installed here (Debian package chromium), so the ' +
                'browser test cannot run');
    process.exit(SKIPPED);
  }
  return env.ZOL_CHROMIUM;
}

function check(condition, message) {
  if (!condition) throw new Error(message);
}

// A scratch folder for the installed suite (prefix) and the server's data.
function scratchClass(tag) {
  const scratch = fs.mkdtempSync(path.join(os.tmpdir(), 'zol-' + tag + '-'));
  return { scratch, prefix: path.join(scratch, 'prefix'), data: path.join(scratch, 'data') };
}

// This build installed into the scratch prefix, as a school would have it.
function installSuite(folders) {
  execFileSync(env.ZOL_CMAKE, ['--install', env.ZOL_BINARY_DIR, '--prefix', folders.prefix],
               { stdio: 'ignore' });
}

// A class command's last line (the account id, or the one-time password).
function classCommand(data, ...args) {
  const out = execFileSync(env.ZOL_SERVER, ['--data', data, 'class', ...args], { encoding: 'utf8' });
  return out.trim().split('\n').pop();
}

// The account id `class list` gives for a name, as the student's folder is named.
function accountId(data, name) {
  const list = execFileSync(env.ZOL_SERVER, ['--data', data, 'class', 'list'], { encoding: 'utf8' });
  for (const line of list.split('\n')) {
    const [id, listed] = line.split('\t');
    if (listed === name) return id;
  }
  throw new Error('no account ' + name);
}

// The server on a free port of the loopback, with the installed launcher; resolves to the
// process and its base address once it has said where it listens.
function startServer(folders, extraArgs = []) {
  const server = spawn(env.ZOL_SERVER, [
    '--data', folders.data, '--listen', '127.0.0.1:0',
    '--launcher', path.join(folders.prefix, 'bin/zolmath'), '--web', env.ZOL_WEB_DIR, ...extraArgs
  ], { stdio: ['ignore', 'pipe', 'inherit'] });
  return new Promise((resolve, reject) => {
    let printed = '';
    server.stdout.on('data', (chunk) => {
      printed += chunk;
      const found = /http:\/\/127\.0\.0\.1:(\d+)\//.exec(printed);
      if (found) resolve({ server, base: 'http://127.0.0.1:' + found[1] });
    });
    server.on('exit', (code) => reject(new Error('the server ended with ' + code + ': ' + printed)));
  });
}

// The terminal page's screen as xterm.js holds it, one line a row.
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
  throw new Error('expected ' + JSON.stringify(texts) + ' on the screen:\n' + shown);
}

module.exports = {
  chromiumOrSkip, check, scratchClass, installSuite, classCommand, accountId, startServer,
  screenText, see
};
