// The student's terminal: xterm.js, exactly 80 x 25 cells at the largest font that fits the
// window, joined to the
// student's running suite by one WebSocket. Binary messages carry the terminal's bytes both
// ways; text messages are control words ("repaint", "ping" from here; "pong", "ended",
// "taken-over", "full", "saving", "failed", "signed-out" from the server).
(function () {
  'use strict';

  var COLUMNS = 80;
  var ROWS = 25;
  var PING_MS = 20000;
  var SMALLEST_FONT = 4;
  var LARGEST_FONT = 48;
  var RETRY_MS = [1000, 2000, 4000, 8000];

  // What the suite's keys send, whatever the browser would do with them otherwise.
  var KEY_BYTES = {
    F1: '\x1bOP', F2: '\x1bOQ', F3: '\x1bOR', F4: '\x1bOS', F5: '\x1b[15~', F6: '\x1b[17~',
    F7: '\x1b[18~', F8: '\x1b[19~', F9: '\x1b[20~', F10: '\x1b[21~', F11: '\x1b[23~',
    F12: '\x1b[24~', Escape: '\x1b', Enter: '\r', Backspace: '\x7f', Tab: '\t', Space: ' ',
    ArrowUp: '\x1b[A', ArrowDown: '\x1b[B', ArrowRight: '\x1b[C', ArrowLeft: '\x1b[D',
    Home: '\x1b[H', End: '\x1b[F'
  };

  var WHY = {
    ended: 'ZOL MATH has ended. Your work is saved. Sign in again to start it anew.',
    'signed-out': 'You have signed out. Your work is saved.',
    'taken-over': 'You signed in somewhere else; the session went there.',
    full: 'The class is full just now: ask your teacher.',
    failed: 'ZOL MATH could not start on the server: ask your teacher.'
  };

  var statusLine = document.getElementById('status');
  var stage = document.getElementById('stage');
  var screen = document.getElementById('screen');
  var encoder = new TextEncoder();

  var term = new Terminal({
    cols: COLUMNS,
    rows: ROWS,
    scrollback: 0,
    fontFamily: '"DejaVu Sans Mono", "Liberation Mono", monospace',
    fontSize: 16,
    cursorBlink: false,
    allowProposedApi: true,
    // The PC's sixteen colours, in the terminal's order (red and blue swapped), so the screens
    // look as on the PC and a black cell is the page's own black.
    theme: {
      background: '#000000', foreground: '#aaaaaa', cursor: '#aaaaaa',
      black: '#000000', red: '#aa0000', green: '#00aa00', yellow: '#aa5500',
      blue: '#0000aa', magenta: '#aa00aa', cyan: '#00aaaa', white: '#aaaaaa',
      brightBlack: '#555555', brightRed: '#ff5555', brightGreen: '#55ff55',
      brightYellow: '#ffff55', brightBlue: '#5555ff', brightMagenta: '#ff55ff',
      brightCyan: '#55ffff', brightWhite: '#ffffff'
    }
  });
  // Sixel pictures are drawn where the cursor stands, as xterm and kitty draw them: the suite
  // puts the cursor where its centred picture begins.
  term.loadAddon(new ImageAddon.ImageAddon({ sixelSupport: true, sixelScrolling: true }));
  term.open(screen);
  // Tests and a teacher's own tools read the screen from here.
  window.zolTerminal = term;

  var socket = null;
  var finished = false;
  var retries = 0;
  var pinger = null;

  function setStatus(text) {
    statusLine.textContent = text;
  }

  // The largest whole font size whose 80 x 25 cells fit the stage. The cells then lie on whole
  // pixels, so every row's background meets the next; a scaled terminal showed dark seams
  // between the rows of a coloured screen.
  function fits() {
    return screen.offsetWidth <= stage.clientWidth && screen.offsetHeight <= stage.clientHeight;
  }
  function fit() {
    if (stage.clientWidth === 0 || stage.clientHeight === 0 || screen.offsetWidth === 0) return;
    var size = term.options.fontSize;
    var guess = Math.floor(size * Math.min(stage.clientWidth / screen.offsetWidth,
                                           stage.clientHeight / screen.offsetHeight));
    size = Math.max(SMALLEST_FONT, Math.min(LARGEST_FONT, guess + 1));
    term.options.fontSize = size;
    while (!fits() && size > SMALLEST_FONT) {
      size -= 1;
      term.options.fontSize = size;
    }
    // Centred on whole device pixels too (the header above may end between two).
    var ratio = window.devicePixelRatio || 1;
    var box = stage.getBoundingClientRect();
    var onPixel = function (at) { return Math.round(at * ratio) / ratio; };
    screen.style.left = onPixel(box.left + (box.width - screen.offsetWidth) / 2) - box.left + 'px';
    screen.style.top = onPixel(box.top + (box.height - screen.offsetHeight) / 2) - box.top + 'px';
  }

  function send(bytes) {
    if (socket && socket.readyState === WebSocket.OPEN) socket.send(encoder.encode(bytes));
  }

  term.onData(send);
  term.onBinary(function (data) {
    var bytes = new Uint8Array(data.length);
    for (var i = 0; i < data.length; ++i) bytes[i] = data.charCodeAt(i) & 0xff;
    if (socket && socket.readyState === WebSocket.OPEN) socket.send(bytes);
  });

  // F-keys, Esc and the rest go to the suite, not to the browser's help, search or history.
  term.attachCustomKeyEventHandler(function (event) {
    if (event.type !== 'keydown' || event.ctrlKey || event.altKey || event.metaKey) return true;
    var bytes = KEY_BYTES[event.key];
    if (bytes === undefined) return true;
    event.preventDefault();
    event.stopPropagation();
    send(bytes);
    return false;
  });
  // Keys pressed while the terminal is not focused still reach it.
  window.addEventListener('keydown', function (event) {
    if (document.activeElement && document.activeElement.closest &&
        document.activeElement.closest('.xterm')) return;
    if (KEY_BYTES[event.key] !== undefined) {
      event.preventDefault();
      send(KEY_BYTES[event.key]);
    }
    term.focus();
  }, true);

  // The key row sends its keys without moving the focus: on a touch screen the system keyboard
  // stays as it was, open or closed.
  Array.prototype.forEach.call(document.querySelectorAll('#keys button[data-key]'),
                               function (button) {
    button.addEventListener('pointerdown', function (event) { event.preventDefault(); });
    button.addEventListener('click', function (event) {
      event.preventDefault();
      send(KEY_BYTES[button.dataset.key]);
    });
  });
  // Letters and digits come from the system keyboard, which a touch screen opens for the
  // terminal's text field: this button opens it, and closes it again.
  var keyboardButton = document.getElementById('keyboard');
  var typing = function () { return document.activeElement === term.textarea; };
  keyboardButton.addEventListener('pointerdown', function (event) { event.preventDefault(); });
  keyboardButton.addEventListener('click', function (event) {
    event.preventDefault();
    if (typing()) term.textarea.blur();
    else term.focus();
  });
  function showTyping() { keyboardButton.setAttribute('aria-pressed', String(typing())); }
  term.textarea.addEventListener('focus', showTyping);
  term.textarea.addEventListener('blur', showTyping);

  function connect() {
    var scheme = location.protocol === 'https:' ? 'wss://' : 'ws://';
    socket = new WebSocket(scheme + location.host + '/ws');
    socket.binaryType = 'arraybuffer';
    socket.onopen = function () {
      retries = 0;
      setStatus('');
      term.focus();
      clearInterval(pinger);
      pinger = setInterval(function () {
        if (socket.readyState === WebSocket.OPEN) socket.send('ping');
      }, PING_MS);
    };
    socket.onmessage = function (event) {
      if (typeof event.data !== 'string') {
        term.write(new Uint8Array(event.data));
        return;
      }
      if (event.data === 'saving') {
        setStatus('Saving your last session\u2026');
      } else if (WHY[event.data]) {
        finished = true;
        setStatus(WHY[event.data]);
      }
    };
    socket.onclose = function () {
      clearInterval(pinger);
      if (finished) return;
      var wait = RETRY_MS[Math.min(retries, RETRY_MS.length - 1)];
      retries += 1;
      // Refused again and again: the sign-in has ended, so the sign-in page decides.
      if (retries > RETRY_MS.length) {
        location.assign('/');
        return;
      }
      if (retries > 1) setStatus('Connection lost: trying again\u2026');
      setTimeout(connect, wait);
    };
  }

  window.addEventListener('resize', fit);
  if (document.fonts && document.fonts.ready) document.fonts.ready.then(fit);
  fit();
  connect();
})();
