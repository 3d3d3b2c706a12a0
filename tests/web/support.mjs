// What the web build's end-to-end tests share: the site's server, a browser
// with a phone's screen, waiting on the game's log, and reading PNGs.
import {spawn} from 'node:child_process';
import {existsSync, readFileSync} from 'node:fs';
import path from 'node:path';
import {fileURLToPath} from 'node:url';
import zlib from 'node:zlib';

import {Browser} from '../../web/cdp.mjs';

export const SOURCE_DIR = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
export const SITE = process.env.FABULA_WEB_SITE || path.join(SOURCE_DIR, 'build/web');

// The site served on a free port of 127.0.0.1, as ./scripts/web serve does.
export async function startServer(site = SITE) {
  if (!existsSync(path.join(site, 'fabula.wasm'))) {
    throw new Error(`${site} holds no web build: build it with ./scripts/web (./scripts/test does)`);
  }
  const child = spawn('python3', [path.join(SOURCE_DIR, 'web/serve.py'), site, '--port', '0'],
                      {stdio: ['ignore', 'pipe', 'inherit']});
  const url = await new Promise((resolve, reject) => {
    let out = '';
    child.stdout.on('data', d => {
      out += d;
      const m = /serve: Fabula at (http:\/\/127\.0\.0\.1:\d+\/)/.exec(out);
      if (m) resolve(m[1]);
    });
    child.on('exit', code => reject(new Error(`the server exited (${code}): ${out}`)));
  });
  return {
    url,
    stop: () => new Promise(resolve => {
      if (child.exitCode !== null) return resolve();
      child.once('exit', resolve);
      child.kill();
    }),
  };
}

// Every test runs offline, as the desktop's do: no request of the game leaves this machine.
export function gameUrl(base, args = []) {
  const query = new URLSearchParams();
  for (const arg of ['--offline', ...args]) query.append('arg', arg);
  return `${base}?${query}`;
}

// A phone held sideways: 915x412 CSS pixels at 2.625 device pixels each (a 20:9 screen), touch input.
export const PHONE = {width: 915, height: 412, deviceScaleFactor: 2.625};

export async function phonePage(browser) {
  const page = await browser.newPage();
  await page.emulatePhone(PHONE);
  return page;
}

export async function withBrowser(body, options) {
  const browser = await Browser.launch(options);
  try {
    return await body(browser);
  } finally {
    await browser.close();
  }
}

// --- PNG ---------------------------------------------------------------------

// RGBA pixels of an 8-bit, non-interlaced RGB or RGBA PNG (what the browser and the game write).
export function decodePng(bytes) {
  if (bytes.readUInt32BE(0) !== 0x89504e47) throw new Error('not a PNG');
  let at = 8, width = 0, height = 0, channels = 0;
  const data = [];
  while (at < bytes.length) {
    const length = bytes.readUInt32BE(at);
    const type = bytes.toString('latin1', at + 4, at + 8);
    const body = bytes.subarray(at + 8, at + 8 + length);
    if (type === 'IHDR') {
      width = body.readUInt32BE(0);
      height = body.readUInt32BE(4);
      const depth = body[8], colour = body[9], interlace = body[12];
      if (depth !== 8 || interlace !== 0 || (colour !== 2 && colour !== 6)) {
        throw new Error(`unsupported PNG (depth ${depth}, colour type ${colour}, interlace ${interlace})`);
      }
      channels = colour === 6 ? 4 : 3;
    } else if (type === 'IDAT') {
      data.push(body);
    }
    at += 12 + length;
  }
  const raw = zlib.inflateSync(Buffer.concat(data));
  const stride = width * channels;
  const out = Buffer.alloc(width * height * 4);
  let previous = Buffer.alloc(stride);
  for (let y = 0; y < height; ++y) {
    const filter = raw[y * (stride + 1)];
    const line = Buffer.from(raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1)));
    for (let x = 0; x < stride; ++x) {
      const a = x >= channels ? line[x - channels] : 0, b = previous[x], c = x >= channels ? previous[x - channels] : 0;
      let add = 0;
      if (filter === 1) add = a;
      else if (filter === 2) add = b;
      else if (filter === 3) add = (a + b) >> 1;
      else if (filter === 4) {
        const p = a + b - c, pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
        add = pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
      }
      line[x] = (line[x] + add) & 255;
    }
    for (let x = 0; x < width; ++x) {
      for (let k = 0; k < 3; ++k) out[(y * width + x) * 4 + k] = line[x * channels + k];
      out[(y * width + x) * 4 + 3] = channels === 4 ? line[x * channels + 3] : 255;
    }
    previous = line;
  }
  return {width, height, pixels: out};
}

export function readPng(file) {
  return decodePng(readFileSync(file));
}

// The image scaled to width x height, each output pixel the mean of the input pixels it covers.
export function scaleDown(image, width, height) {
  const out = Buffer.alloc(width * height * 4);
  for (let y = 0; y < height; ++y) {
    const y0 = Math.floor(y * image.height / height), y1 = Math.max(y0 + 1, Math.floor((y + 1) * image.height / height));
    for (let x = 0; x < width; ++x) {
      const x0 = Math.floor(x * image.width / width), x1 = Math.max(x0 + 1, Math.floor((x + 1) * image.width / width));
      const sum = [0, 0, 0, 0];
      for (let sy = y0; sy < y1; ++sy) {
        for (let sx = x0; sx < x1; ++sx) {
          for (let k = 0; k < 4; ++k) sum[k] += image.pixels[(sy * image.width + sx) * 4 + k];
        }
      }
      const n = (y1 - y0) * (x1 - x0);
      for (let k = 0; k < 4; ++k) out[(y * width + x) * 4 + k] = Math.round(sum[k] / n);
    }
  }
  return {width, height, pixels: out};
}

// How far two images of one size are apart: the mean difference of a colour
// channel (0..255) and the share of pixels where a channel differs by more than `near`.
export function difference(a, b, near = 40) {
  if (a.width !== b.width || a.height !== b.height) throw new Error('the images differ in size');
  let total = 0, far = 0;
  for (let i = 0; i < a.width * a.height; ++i) {
    let worst = 0;
    for (let k = 0; k < 3; ++k) {
      const d = Math.abs(a.pixels[i * 4 + k] - b.pixels[i * 4 + k]);
      total += d;
      worst = Math.max(worst, d);
    }
    if (worst > near) far++;
  }
  return {meanDifference: total / (a.width * a.height * 3), farShare: far / (a.width * a.height)};
}
