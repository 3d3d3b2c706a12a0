// The web build as a phone's player meets it, in headless Chromium with a
// phone's screen (915x412 CSS pixels at 2.625 device pixels each) and touch,
// beside the desktop window of the same run. Each web run is a first visit:
// a fresh profile, the site from a server on 127.0.0.1. Figures (medians of
// the runs):
//   first_frame_ms    opening the page to the game's first frame drawn
//   level1_ms         opening the page to level 1's first intro playing (the desktop: from the process start)
//   frame p50/p95     the interval between frames, as the player sees them, and what each cost the page's
//                     thread (the desktop: the frame's cost, --stats), with and without 4x CPU throttling
//                     (the DevTools protocol's Emulation.setCPUThrottlingRate, a mid-range phone's stand-in)
//   download          what the browser fetched before the first frame: compressed (as sent, gzip) and not
//   peak memory       the module's memory (it only grows) plus the page's peak JavaScript heap; the
//                     desktop: the process's peak resident memory
// Targets: level 1 playing within 2 s, p95 frame under 33 ms at 4x throttling, at most 8 MB compressed before
// the first frame.
//   node bench/web/WebBench.mjs [--runs N] [--desktop PATH/TO/fabula] [--json]
// --json prints the web build's medians alone as one JSON object, without the desktop runs (the budget
// benchmark puts them beside its own window figures).
import {execFile} from 'node:child_process';
import {mkdtempSync, rmSync} from 'node:fs';
import {tmpdir} from 'node:os';
import path from 'node:path';
import {parseArgs} from 'node:util';

import {Browser} from '../../web/cdp.mjs';
import {PHONE, SITE, SOURCE_DIR, gameUrl, phonePage, startServer} from '../../tests/web/support.mjs';

const {values: options} = parseArgs({options: {
  runs: {type: 'string', default: '5'},
  desktop: {type: 'string', default: path.join(SOURCE_DIR, 'build/release/app/fabula')},
  frames: {type: 'string', default: '150'},
  json: {type: 'boolean', default: false},
}});
const RUNS = Number(options.runs);
const SAMPLE_FRAMES = Number(options.frames);
const INTRO = /Show Intro Animation stage1Intro/;

const median = values => {
  const sorted = values.filter(v => v !== null && !Number.isNaN(v)).sort((a, b) => a - b);
  return sorted.length ? sorted[Math.floor((sorted.length - 1) / 2)] : NaN;
};
const percentile = (values, p) => {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted.length ? sorted[Math.min(sorted.length - 1, Math.floor(p * sorted.length))] : NaN;
};

// The frames from the `from`th on: intervals between their starts and their costs.
async function frameFigures(page, from, count) {
  await page.waitFor(`FabulaPage.frames.count >= ${from + count + 1}`, {timeout: 120000});
  const {starts, costs} = await page.evaluate(`(() => {
    const f = FabulaPage.frames, n = f.starts.length, starts = [], costs = [];
    for (let i = ${from}; i <= ${from + count}; ++i) { starts.push(f.starts[i % n]); costs.push(f.costs[i % n]); }
    return {starts, costs};
  })()`);
  const intervals = starts.slice(1).map((t, i) => t - starts[i]);
  return {
    intervalP50: percentile(intervals, 0.5), intervalP95: percentile(intervals, 0.95),
    costP50: percentile(costs, 0.5), costP95: percentile(costs, 0.95),
  };
}

async function webRun(browser, url) {
  const page = await phonePage(browser);
  let heapPeak = 0;
  const sampler = setInterval(() => {
    page.send('Runtime.getHeapUsage').then(h => { heapPeak = Math.max(heapPeak, h.usedSize); }).catch(() => {});
  }, 100);
  await page.goto(gameUrl(url));
  const intro = await page.waitForConsole(INTRO, {timeout: 60000});
  const origin = await page.evaluate('performance.timeOrigin');
  const firstFrame = await page.waitFor('FabulaPage.frames.firstAt');
  const level1 = page.consoleTimes[intro.index] - origin;
  // What the page fetched before its first frame, by its own resource timing (the page's clock).
  const {encoded, decoded} = await page.evaluate(`(() => {
    let encoded = 0, decoded = 0;
    const first = FabulaPage.frames.firstAt;
    for (const entry of performance.getEntriesByType('navigation').concat(performance.getEntriesByType('resource'))) {
      if (entry.responseEnd > first) continue;
      encoded += entry.transferSize;
      decoded += entry.decodedBodySize;
    }
    return {encoded, decoded};
  })()`);
  const playing = await page.evaluate('FabulaPage.frames.count');
  const plain = await frameFigures(page, playing + 30, SAMPLE_FRAMES);
  await page.send('Emulation.setCPUThrottlingRate', {rate: 4});
  const throttledFrom = await page.evaluate('FabulaPage.frames.count');
  const throttled = await frameFigures(page, throttledFrom + 15, SAMPLE_FRAMES);
  await page.send('Emulation.setCPUThrottlingRate', {rate: 1});
  clearInterval(sampler);
  const wasm = await page.evaluate('Module.HEAP8.buffer.byteLength');
  await page.close();
  return {firstFrame, level1, encoded, decoded, plain, throttled, memoryMb: (wasm + heapPeak) / 1048576};
}

// The desktop game in a window (under xvfb-run when there is no display) on a fresh data folder.
function desktopRun(binary) {
  const data = mkdtempSync(path.join(tmpdir(), 'fabula-web-bench-'));
  const args = ['--data', data, '--log-time', '--offline', '--stats', '-', '--frames', String(SAMPLE_FRAMES + 300)];
  const display = process.env.DISPLAY || process.env.WAYLAND_DISPLAY;
  const [command, argv] = display ? [binary, args] : ['xvfb-run', ['-a', binary, ...args]];
  return new Promise((resolve) => {
    execFile(command, argv, {maxBuffer: 1 << 26, env: {...process.env, SDL_AUDIODRIVER: 'dummy'}},
      (error, stdout, stderr) => {
        rmSync(data, {recursive: true, force: true});
        const out = stdout + stderr;
        const intro = /\[I\] \[([0-9.]+) ms\] Show Intro Animation stage1Intro/.exec(out);
        const json = stdout.startsWith('{') ? 0 : stdout.indexOf('\n{') + 1;
        if (error || !intro || json < 0 || (json === 0 && !stdout.startsWith('{'))) return resolve(null);
        const stats = JSON.parse(stdout.slice(json));
        resolve({
          firstFrame: stats.launch_to_first_frame_ms, level1: Number(intro[1]),
          costP50: stats.frame_ms.total.p50, costP95: stats.frame_ms.total.p95, memoryMb: stats.peak_rss_mb,
        });
      });
  });
}

const fmt = (v, digits = 1) => (Number.isFinite(v) ? v.toFixed(digits) : 'n/a');

async function main() {
  const server = await startServer(SITE);
  const web = [];
  try {
    for (let i = 0; i < RUNS; ++i) {
      const profile = mkdtempSync(path.join(tmpdir(), 'fabula-web-bench-profile-'));
      const browser = await Browser.launch({profile});
      try {
        web.push(await webRun(browser, server.url));
      } finally {
        await browser.close();
        rmSync(profile, {recursive: true, force: true});
      }
    }
  } finally {
    await server.stop();
  }
  const m = pick => median(web.map(pick));
  if (options.json) {
    console.log(JSON.stringify({
      runs: web.length, first_frame_ms: m(r => r.firstFrame), level1_ms: m(r => r.level1),
      peak_memory_mib: m(r => r.memoryMb), download_compressed_mib: m(r => r.encoded / 1048576),
    }));
    return;
  }
  const desktop = [];
  for (let i = 0; i < RUNS; ++i) desktop.push(await desktopRun(options.desktop));
  const d = desktop.filter(Boolean);
  const md = pick => median(d.map(pick));
  const rows = [
    ['launch to first frame (ms)', m(r => r.firstFrame), md(r => r.firstFrame), ''],
    ['launch to level 1 playing (ms)', m(r => r.level1), md(r => r.level1), '<= 2000'],
    ['frame interval p50 / p95 (ms)', `${fmt(m(r => r.plain.intervalP50))} / ${fmt(m(r => r.plain.intervalP95))}`, '', ''],
    ['frame cost p50 / p95 (ms)', `${fmt(m(r => r.plain.costP50), 2)} / ${fmt(m(r => r.plain.costP95), 2)}`,
     d.length ? `${fmt(md(r => r.costP50), 2)} / ${fmt(md(r => r.costP95), 2)}` : 'n/a', ''],
    ['4x throttled: frame interval p50 / p95 (ms)',
     `${fmt(m(r => r.throttled.intervalP50))} / ${fmt(m(r => r.throttled.intervalP95))}`, '', ''],
    ['4x throttled: frame cost p50 / p95 (ms)',
     `${fmt(m(r => r.throttled.costP50), 2)} / ${fmt(m(r => r.throttled.costP95), 2)}`, '', 'p95 < 33'],
    ['download before the first frame, compressed (MB)', m(r => r.encoded / 1048576), '', '<= 8'],
    ['download before the first frame, uncompressed (MB)', m(r => r.decoded / 1048576), '', ''],
    ['peak memory (MB)', m(r => r.memoryMb), md(r => r.memoryMb), ''],
  ];
  console.log(`web build in headless Chromium (${PHONE.width}x${PHONE.height} at ${PHONE.deviceScaleFactor}, touch), ` +
              `medians of ${web.length} first visits; desktop window${process.env.DISPLAY ? '' : ' under xvfb-run'}, ` +
              `medians of ${d.length} runs`);
  console.log(['figure'.padEnd(52), 'web'.padStart(16), 'desktop'.padStart(16), 'target'.padStart(10)].join(''));
  for (const [name, web, desk, target] of rows) {
    const cell = v => (typeof v === 'number' ? fmt(v) : v || '');
    console.log([name.padEnd(52), cell(web).padStart(16), cell(desk).padStart(16), target.padStart(10)].join(''));
  }
  const met = [
    m(r => r.level1) <= 2000, m(r => r.throttled.costP95) < 33, m(r => r.encoded / 1048576) <= 8,
  ];
  console.log(`targets met: ${met.filter(Boolean).length} of ${met.length}`);
}

main().catch(e => { console.error(e); process.exit(1); });
