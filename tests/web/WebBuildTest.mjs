// The web build end to end, in headless Chromium with a phone's screen and
// touch: level 1 played by taps to its win, its first stage as the offscreen
// reference shows it, the notch kept clear, progress kept over a reload or a
// closed tab right after a win, the game paused in the background, a second
// tab refused, a link's options kept from naming files, the page installable,
// and a visit without the network. Each test has
// a browser with a profile of its own; CTest runs them one by one
// (tests/web/CMakeLists.txt).
import assert from 'node:assert/strict';
import {execFileSync} from 'node:child_process';
import {mkdirSync, mkdtempSync, rmSync, writeFileSync} from 'node:fs';
import {tmpdir} from 'node:os';
import path from 'node:path';
import {after, before, describe, test} from 'node:test';

import {PHONE, SOURCE_DIR, decodePng, difference, gameUrl, phonePage, readPng, scaleDown, startServer,
        withBrowser} from './support.mjs';

const OUTPUT = process.env.FABULA_TEST_OUTPUT || path.join(SOURCE_DIR, 'build/ci/test-output/web');
// The right answer card of each of level 1's three stages (the second card, the first, the second), where
// the 20:9 layout puts it: its index and a fraction of the screen's width and height from its top left
// corner.
const RIGHT_ANSWERS = [{index: 1, x: 0.636, y: 0.797}, {index: 0, x: 0.520, y: 0.797},
                       {index: 1, x: 0.636, y: 0.797}];
const ANSWERS_SHOWN = /Show Idle animation GameShowAnswersHandler/;
const RUNNING = /every subsystem is Running/;
// The last of the win's progress writes.
const WIN_SAVED = /PlayerDataService\] Saved last_level_index 1/;

let server;
before(async () => { server = await startServer(); });
after(async () => { await server.stop(); });

// Taps a stage's right answer as a player does: the cards take a moment to come in, so a tap that lands
// before they take taps is made again, up to a few times. Resolves with the index of the answer's log line.
async function tapRightAnswer(page, from, stage = 0) {
  const answer = RIGHT_ANSWERS[stage];
  for (let tries = 0; tries < 6; ++tries) {
    await page.tap(answer.x * PHONE.width, answer.y * PHONE.height);
    try {
      return (await page.waitForConsole(new RegExp(`Get answer ${answer.index} in level`), {from, timeout: 700}))
          .index;
    } catch (e) {
      // not taken yet
    }
  }
  throw new Error(`six taps on stage ${stage + 1}'s right answer card were not taken`);
}

// The preference store's keys as the page's data folder holds them, read by SQLite from a copy.
async function storedPrefs(page) {
  const dir = mkdtempSync(path.join(tmpdir(), 'fabula-web-prefs-'));
  try {
    const names = await page.evaluate('FS.readdir("/data").filter(n => n.startsWith("prefs.sqlite3"))');
    for (const name of names) {
      const base64 = await page.evaluate(`(() => {
        const bytes = FS.readFile("/data/${name}");
        let text = "";
        for (let i = 0; i < bytes.length; i += 8192) text += String.fromCharCode.apply(null, bytes.subarray(i, i + 8192));
        return btoa(text);
      })()`);
      writeFileSync(path.join(dir, name), Buffer.from(base64, 'base64'));
    }
    const script = 'import json, sqlite3, sys\n' +
      'db = sqlite3.connect(sys.argv[1])\n' +
      'print(json.dumps({k: v for k, v in db.execute("SELECT key, value FROM prefs")}))\n';
    return JSON.parse(execFileSync('python3', ['-c', script, path.join(dir, 'prefs.sqlite3')]).toString());
  } finally {
    rmSync(dir, {recursive: true, force: true});
  }
}

describe('WebBuildTest', () => {
  test('TouchTapsPlayLevel1ToItsWin', () => withBrowser(async browser => {
    const page = await phonePage(browser);
    await page.goto(gameUrl(server.url));
    let from = 0;
    for (let stage = 1; stage <= 3; ++stage) {
      from = (await page.waitForConsole(ANSWERS_SHOWN, {from, timeout: 60000})).index + 1;
      from = await tapRightAnswer(page, from, stage - 1) + 1;
      if (stage === 1) {
        // The first tap's end is the gesture that lets the sound play.
        assert.equal(await page.evaluate('Module.SDL2.audioContext.state'), 'running');
      }
    }
    await page.waitForConsole(/Level Complete/, {from});
    await page.waitForConsole(WIN_SAVED, {from});
    assert.deepEqual(page.errors, []);
  }));

  test('TheFirstStageLooksAsItDoesOffscreen', () => withBrowser(async browser => {
    const page = await phonePage(browser);
    await page.goto(gameUrl(server.url));
    await page.waitForConsole(ANSWERS_SHOWN, {timeout: 60000});
    // As the reference was taken: 0.7 s after the answers were offered.
    await new Promise(resolve => setTimeout(resolve, 700));
    const shot = await page.screenshot();
    mkdirSync(OUTPUT, {recursive: true});
    writeFileSync(path.join(OUTPUT, 'level1-phone.png'), shot);
    const reference = readPng(path.join(SOURCE_DIR, 'tests/screens/screenshots/level1-20x9.png'));
    const scaled = scaleDown(decodePng(shot), reference.width, reference.height);
    const {meanDifference, farShare} = difference(scaled, reference);
    // The characters' idle loop and a bubble's growth move a little between the two moments.
    assert.ok(meanDifference < 6 && farShare < 0.04,
              `the page's first stage (${OUTPUT}/level1-phone.png) is off the offscreen reference: mean ` +
              `difference ${meanDifference.toFixed(2)}, ${(farShare * 100).toFixed(1)}% of pixels far off`);
  }));

  test('TheScreensSafeAreaKeepsTheButtonsOutOfTheNotch', () => withBrowser(async browser => {
    const page = await phonePage(browser);
    await page.goto(gameUrl(server.url));
    await page.waitForConsole(ANSWERS_SHOWN, {timeout: 60000});
    // The home button's deep blue in the screen's left edge band, which a notch of 48 CSS pixels would cover
    // (the kitchen's fridge behind it is a lighter blue).
    const blueInBand = async () => {
      const shot = decodePng(await page.screenshot());
      const scale = PHONE.deviceScaleFactor;
      let blue = 0;
      for (let y = Math.round(10 * scale); y < Math.round(70 * scale); ++y) {
        for (let x = 0; x < Math.round(44 * scale); ++x) {
          const i = (y * shot.width + x) * 4;
          if (shot.pixels[i + 2] > shot.pixels[i] + 80 && shot.pixels[i + 1] < 150) blue++;
        }
      }
      return blue;
    };
    assert.ok(await blueInBand() > 0, 'without a notch the home button reaches into the band');
    await page.send('Emulation.setSafeAreaInsetsOverride', {insets: {left: 48, top: 0, right: 48, bottom: 20}});
    // The insets in device pixels, as the engine takes them: left, top, right, bottom.
    await page.waitFor('JSON.stringify(FabulaPage.safeArea()) === "[126,0,126,53]"');
    await new Promise(resolve => setTimeout(resolve, 500));
    assert.equal(await blueInBand(), 0);
  }));

  const leaving = [
    {name: 'AWinIsKeptOverAReloadRightAfterIt', leave: async page => { await page.reload(); return page; }},
    {name: 'AWinIsKeptWhenTheTabIsClosedRightAfterIt', leave: async (page, browser) => {
      await page.close();
      const again = await phonePage(browser);
      await again.goto(gameUrl(server.url));
      return again;
    }},
  ];
  for (const {name, leave} of leaving) {
    test(name, () => withBrowser(async browser => {
      const page = await phonePage(browser);
      await page.goto(gameUrl(server.url, ['--autoplay', 'right', '--levels', '2']));
      await page.waitForConsole(WIN_SAVED, {timeout: 90000});
      const reopened = await leave(page, browser);
      const from = reopened === page ? page.console.length : 0;
      await reopened.waitForConsole(RUNNING, {from, timeout: 60000});
      const prefs = await storedPrefs(reopened);
      assert.equal(prefs.player_coins, 50);
      assert.equal(prefs.level_complete_1, 1);
      assert.equal(prefs.last_level_index, 1);
      // A returning player: the game opens on its menu (from which a reload's bot goes on to level 2), never
      // on level 1 again.
      await reopened.waitForConsole(/MusicService\] menu playing/, {from});
      await new Promise(resolve => setTimeout(resolve, 1500));
      assert.ok(!reopened.console.slice(from).some(line => /LevelStart Level0001/.test(line)));
    }));
  }

  test('GoingToTheBackgroundPausesTheGameAndComingBackResumesIt', () => withBrowser(async browser => {
    const page = await phonePage(browser);
    await page.goto(gameUrl(server.url));
    await page.waitForConsole(ANSWERS_SHOWN, {timeout: 60000});
    const from = page.console.length;
    const other = await browser.newPage();
    await other.send('Page.bringToFront');
    // Paused while the page is hidden, before the browser stops calling its frames.
    await page.waitForConsole(/the page went to the background; the game pauses/, {from, timeout: 5000});
    assert.equal(await page.evaluate('document.visibilityState'), 'hidden');
    const frames = await page.evaluate('FabulaPage.frames.count');
    await new Promise(resolve => setTimeout(resolve, 500));
    assert.ok(await page.evaluate('FabulaPage.frames.count') <= frames + 1, 'no frames run in the background');
    await page.send('Page.bringToFront');
    await page.waitForConsole(/the page is in front again; the game resumes/, {from, timeout: 5000});
  }));

  test('ASecondTabIsRefused', () => withBrowser(async browser => {
    const first = await phonePage(browser);
    await first.goto(gameUrl(server.url));
    await first.waitForConsole(ANSWERS_SHOWN, {timeout: 60000});
    const second = await phonePage(browser);
    await second.goto(gameUrl(server.url));
    await second.waitFor('FabulaPage.exitCode !== null', {timeout: 60000});
    assert.equal(await second.evaluate('FabulaPage.exitCode'), 1);
    await second.waitForConsole(/Fabula cannot start: the data folder '\/data' is in use by Fabula in another tab/);
    assert.match(await second.evaluate('document.querySelector("#message p").textContent'), /another tab/);
    assert.equal(await second.evaluate('FabulaPage.storage.requested'), 0);
    // The first tab plays on (a headless browser draws only the tab in front).
    await first.send('Page.bringToFront');
    const frames = await first.evaluate('FabulaPage.frames.count');
    await first.waitFor(`FabulaPage.frames.count > ${frames + 10}`);
  }));

  test('ALinksOptionsNamingAFileAreIgnored', () => withBrowser(async browser => {
    const page = await phonePage(browser);
    // A link that would have the log written over the preference store.
    await page.goto(`${server.url}?arg=--log&arg=/data/prefs.sqlite3&arg=--offline&arg=--frames&arg=90`);
    await page.waitFor('FabulaPage.exitCode !== null', {timeout: 60000});
    assert.equal(await page.evaluate('FabulaPage.exitCode'), 0);
    assert.ok(await page.evaluate('FabulaPage.frames.count') >= 90, 'the run ended after its frames');
    assert.ok(page.console.some(line => /the link's option --log is not taken from a link; ignored/.test(line)));
    assert.ok(page.console.some(line => /the link's option \/data\/prefs.sqlite3 is not taken/.test(line)));
    const prefs = await storedPrefs(page);
    assert.ok(Object.keys(prefs).length > 0, 'the store is a store, not a log');
  }));

  test('ThePageIsInstallableToTheHomeScreen', () => withBrowser(async browser => {
    const page = await phonePage(browser);
    await page.goto(gameUrl(server.url));
    await page.waitForConsole(ANSWERS_SHOWN, {timeout: 60000});
    await page.waitFor('navigator.serviceWorker.ready.then(r => r.active !== null)');
    const manifest = await page.send('Page.getAppManifest');
    assert.deepEqual(manifest.errors, []);
    const data = JSON.parse(manifest.data);
    assert.equal(data.display, 'fullscreen');
    assert.equal(data.orientation, 'landscape');
    assert.deepEqual((await page.send('Page.getInstallabilityErrors')).installabilityErrors, []);
  }));

  test('AnOfflineReloadPlays', async () => {
    const own = await startServer();
    await withBrowser(async browser => {
      const page = await phonePage(browser);
      await page.goto(gameUrl(own.url));
      await page.waitForConsole(ANSWERS_SHOWN, {timeout: 60000});
      // The service worker has the build once it is active.
      await page.waitFor('navigator.serviceWorker.controller !== null || ' +
                         'navigator.serviceWorker.ready.then(r => r.active !== null)');
      await own.stop();
      await page.send('Network.emulateNetworkConditions',
                      {offline: true, latency: 0, downloadThroughput: -1, uploadThroughput: -1});
      const from = page.console.length;
      await page.reload();
      await page.waitForConsole(ANSWERS_SHOWN, {from, timeout: 60000});
      await tapRightAnswer(page, from);
    });
  });
});
