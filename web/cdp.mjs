// A small driver for Chromium over the DevTools protocol, for the web
// build's tests and benchmark. It talks to the browser through
// --remote-debugging-pipe (JSON messages ended by a NUL byte on file
// descriptors 3 and 4), which needs no WebSocket client and opens no port.
// The browser is the one installed: `chromium` on PATH, or FABULA_CHROMIUM.
import {spawn} from 'node:child_process';
import {existsSync, mkdtempSync, rmSync} from 'node:fs';
import {tmpdir} from 'node:os';
import path from 'node:path';

export function findChromium() {
  const named = process.env.FABULA_CHROMIUM;
  if (named) {
    if (!existsSync(named)) throw new Error(`FABULA_CHROMIUM names ${named}, which does not exist`);
    return named;
  }
  for (const dir of (process.env.PATH || '').split(path.delimiter)) {
    for (const name of ['chromium', 'chromium-browser']) {
      const candidate = path.join(dir, name);
      if (dir && existsSync(candidate)) return candidate;
    }
  }
  throw new Error('no chromium on PATH (install it with scripts/setup web, or set FABULA_CHROMIUM)');
}

export class Browser {
  // Starts a headless browser with a fresh profile of its own, removed when it closes.
  static async launch({profile} = {}) {
    const userDataDir = profile || mkdtempSync(path.join(tmpdir(), 'fabula-chromium-'));
    const args = [
      '--headless=new', '--disable-gpu', '--disable-quic', '--no-first-run', '--no-default-browser-check',
      '--disable-background-networking', '--disable-component-update', '--disable-sync',
      '--disable-features=Translate,MediaRouter,OptimizationHints', '--mute-audio',
      '--autoplay-policy=user-gesture-required', '--use-gl=swiftshader', '--enable-unsafe-swiftshader',
      `--user-data-dir=${userDataDir}`, '--remote-debugging-pipe', 'about:blank',
    ];
    // Chromium's sandbox refuses to start as root; users' runs keep it.
    if (process.getuid && process.getuid() === 0) args.unshift('--no-sandbox');
    const child = spawn(findChromium(), args, {stdio: ['ignore', 'ignore', 'pipe', 'pipe', 'pipe']});
    const browser = new Browser(child, profile ? null : userDataDir);
    await browser.send('Target.setDiscoverTargets', {discover: true});
    return browser;
  }

  constructor(child, ownedProfile) {
    this.child = child;
    this.ownedProfile = ownedProfile;
    this.nextId = 1;
    this.pending = new Map();
    this.listeners = new Set();
    this.stderr = '';
    this.closed = false;
    child.stderr.on('data', d => { this.stderr = (this.stderr + d).slice(-20000); });
    let buffer = Buffer.alloc(0);
    child.stdio[4].on('data', chunk => {
      buffer = Buffer.concat([buffer, chunk]);
      for (let end = buffer.indexOf(0); end >= 0; end = buffer.indexOf(0)) {
        const message = JSON.parse(buffer.subarray(0, end).toString());
        buffer = buffer.subarray(end + 1);
        this.dispatch(message);
      }
    });
    child.on('exit', () => {
      this.closed = true;
      for (const {reject} of this.pending.values()) reject(new Error('the browser exited\n' + this.stderr));
      this.pending.clear();
    });
  }

  dispatch(message) {
    if (message.id !== undefined) {
      const waiting = this.pending.get(message.id);
      if (!waiting) return;
      this.pending.delete(message.id);
      if (message.error) waiting.reject(new Error(`${waiting.method}: ${message.error.message}`));
      else waiting.resolve(message.result);
      return;
    }
    for (const listener of this.listeners) listener(message);
  }

  send(method, params = {}, sessionId = undefined) {
    if (this.closed) return Promise.reject(new Error('the browser has exited'));
    const id = this.nextId++;
    const message = {id, method, params};
    if (sessionId) message.sessionId = sessionId;
    return new Promise((resolve, reject) => {
      this.pending.set(id, {resolve, reject, method});
      this.child.stdio[3].write(JSON.stringify(message) + '\0');
    });
  }

  // A new tab, attached, with the domains the tests read.
  async newPage() {
    const {targetId} = await this.send('Target.createTarget', {url: 'about:blank'});
    const {sessionId} = await this.send('Target.attachToTarget', {targetId, flatten: true});
    const page = new Page(this, targetId, sessionId);
    await Promise.all(['Page.enable', 'Runtime.enable', 'Network.enable'].map(m => page.send(m)));
    return page;
  }

  async close() {
    if (!this.closed) {
      this.send('Browser.close').catch(() => {});
      await new Promise(resolve => {
        const timer = setTimeout(() => { this.child.kill('SIGKILL'); resolve(); }, 5000);
        this.child.once('exit', () => { clearTimeout(timer); resolve(); });
      });
    }
    if (this.ownedProfile) rmSync(this.ownedProfile, {recursive: true, force: true});
  }
}

export class Page {
  constructor(browser, targetId, sessionId) {
    this.browser = browser;
    this.targetId = targetId;
    this.sessionId = sessionId;
    this.console = [];  // every console line of the page, in order
    this.consoleTimes = [];  // when each was logged, in milliseconds since the epoch
    this.errors = [];   // uncaught exceptions
    this.waiters = new Set();
    browser.listeners.add(message => {
      if (message.sessionId !== sessionId) return;
      if (message.method === 'Runtime.consoleAPICalled') {
        const line = message.params.args.map(a => a.value !== undefined ? String(a.value) : a.description || '')
          .join(' ');
        this.console.push(line);
        this.consoleTimes.push(message.params.timestamp);
      } else if (message.method === 'Runtime.exceptionThrown') {
        const details = message.params.exceptionDetails;
        this.errors.push((details.exception && details.exception.description) || details.text);
      }
      for (const waiter of this.waiters) waiter(message);
    });
  }

  send(method, params = {}) {
    return this.browser.send(method, params, this.sessionId);
  }

  // A phone held sideways: the viewport, the pixel ratio and touch input.
  async emulatePhone({width = 915, height = 412, deviceScaleFactor = 2.625} = {}) {
    await this.send('Emulation.setDeviceMetricsOverride', {
      width, height, deviceScaleFactor, mobile: true,
      screenOrientation: {type: 'landscapePrimary', angle: 90},
    });
    await this.send('Emulation.setTouchEmulationEnabled', {enabled: true, maxTouchPoints: 5});
    await this.send('Emulation.setEmitTouchEventsForMouse', {enabled: false});
    this.viewport = {width, height, deviceScaleFactor};
  }

  async goto(url) {
    const loaded = this.waitForEvent('Page.loadEventFired', 60000);
    await this.send('Page.navigate', {url});
    await loaded;
  }

  async reload() {
    const loaded = this.waitForEvent('Page.loadEventFired', 60000);
    await this.send('Page.reload', {ignoreCache: false});
    await loaded;
  }

  waitForEvent(method, timeout = 30000) {
    return new Promise((resolve, reject) => {
      const timer = setTimeout(() => { this.waiters.delete(waiter); reject(new Error(`no ${method} in ${timeout} ms`)); },
        timeout);
      const waiter = message => {
        if (message.method !== method) return;
        clearTimeout(timer);
        this.waiters.delete(waiter);
        resolve(message.params);
      };
      this.waiters.add(waiter);
    });
  }

  // The value of a JavaScript expression in the page (awaited when it is a promise).
  async evaluate(expression) {
    const result = await this.send('Runtime.evaluate', {expression, awaitPromise: true, returnByValue: true});
    if (result.exceptionDetails) {
      throw new Error(`${expression}: ${result.exceptionDetails.exception?.description || result.exceptionDetails.text}`);
    }
    return result.result.value;
  }

  // Resolves with the first console line (from `from` on) matching `pattern`.
  async waitForConsole(pattern, {timeout = 30000, from = 0} = {}) {
    const deadline = Date.now() + timeout;
    for (;;) {
      const index = this.console.findIndex((line, i) => i >= from && pattern.test(line));
      if (index >= 0) return {line: this.console[index], index};
      if (Date.now() > deadline) {
        throw new Error(`no console line matching ${pattern} in ${timeout} ms; the last lines:\n` +
                        this.console.slice(-30).join('\n'));
      }
      await new Promise(r => setTimeout(r, 25));
    }
  }

  async waitFor(expression, {timeout = 30000} = {}) {
    const deadline = Date.now() + timeout;
    for (;;) {
      const value = await this.evaluate(expression);
      if (value) return value;
      if (Date.now() > deadline) throw new Error(`${expression} stayed false for ${timeout} ms`);
      await new Promise(r => setTimeout(r, 25));
    }
  }

  // A finger's tap at CSS pixels of the viewport: down, then up a little later.
  async tap(x, y, id = 1) {
    const point = [{x, y, id, radiusX: 4, radiusY: 4, force: 1}];
    await this.send('Input.dispatchTouchEvent', {type: 'touchStart', touchPoints: point});
    await new Promise(r => setTimeout(r, 60));
    await this.send('Input.dispatchTouchEvent', {type: 'touchEnd', touchPoints: []});
  }

  // A PNG of the viewport, as the device draws it (device pixels).
  async screenshot() {
    const {data} = await this.send('Page.captureScreenshot', {format: 'png', captureBeyondViewport: false});
    return Buffer.from(data, 'base64');
  }

  async close() {
    await this.browser.send('Target.closeTarget', {targetId: this.targetId}).catch(() => {});
  }
}
