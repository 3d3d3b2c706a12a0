// The page around the game's module: it takes the one-game lock, downloads
// the module and the content package with a loading bar, keeps the data
// folder in the browser's persistent storage, hands the game the screen's
// safe area, unlocks sound and fullscreen at the first tap, asks the player
// to turn a phone held upright, and registers the service worker that keeps
// the game playable offline. The module calls back through FabulaPage.
'use strict';

(() => {
  const DATA_FOLDER = '/data';
  const LOCK_NAME = 'fabula-data';

  // The few words the page shows before the game can: in the player's language when the game has it.
  const TEXTS = {
    en: {
      loading: 'Loading…',
      turn: 'Turn your phone sideways to play',
      taken: 'Fabula is already open in another tab. Play there, or close it and reload this page.',
      failed: 'Fabula could not start: ',
      offline: 'Fabula needs the network for its first start.',
    },
    ru: {
      loading: 'Загрузка…',
      turn: 'Поверните телефон, чтобы играть',
      taken: 'Fabula уже открыта в другой вкладке. Играйте там или закройте её и обновите эту страницу.',
      failed: 'Fabula не запустилась: ',
      offline: 'Для первого запуска Fabula нужна сеть.',
    },
  };
  const language = (navigator.languages || [navigator.language || 'en'])
    .map(l => String(l).slice(0, 2).toLowerCase()).find(l => TEXTS[l]) || 'en';
  const text = TEXTS[language];

  const canvas = document.getElementById('canvas');
  const loading = document.getElementById('loading');
  const fill = loading.querySelector('.fill');
  const what = loading.querySelector('.what');
  const message = document.getElementById('message');
  document.querySelector('#turn .text').textContent = text.turn;
  what.textContent = text.loading;

  function showMessage(words) {
    loading.style.display = 'none';
    message.querySelector('p').textContent = words;
    message.style.display = 'flex';
  }

  // --- what the game asks of the page ---------------------------------------

  const storage = {requested: 0, completed: 0, failed: 0};
  let lockState = 2;  // 0 held, 1 taken by another tab, 2 no Web Locks here
  let insets = [0, 0, 0, 0];
  const probe = document.getElementById('safe-area');

  // Measured at a resize or a turn of the phone, and every half second besides: some browsers change the
  // insets (a bar appearing) without either.
  let measuredAt = -Infinity;
  function measureSafeArea() {
    measuredAt = performance.now();
    const style = getComputedStyle(probe);
    const ratio = window.devicePixelRatio || 1;
    const px = name => Math.round((parseFloat(style[name]) || 0) * ratio);
    insets = [px('paddingLeft'), px('paddingTop'), px('paddingRight'), px('paddingBottom')];
  }

  // The data folder's copy in IndexedDB, in IDBFS's own layout (one record a
  // file, read back by FS.syncfs at the next start). Each persist() writes
  // what changed since the last in one transaction, issued at once, in the
  // same turn as the write that asked for it, and committed without waiting:
  // nothing is left for a timer or a later turn that a closing tab would
  // never run. SQLite's shared-memory index (-shm) is not kept: SQLite makes
  // it again from the log when it opens the store.
  // storage.completed counts the requests whose changes are stored.
  const mirror = {known: null, storedAt: 0};

  function localFiles() {
    let entries = {};
    IDBFS.getLocalSet(FS.lookupPath(DATA_FOLDER).node.mount, (error, set) => {
      if (error) throw error;
      entries = set.entries;
    });
    for (const name of Object.keys(entries)) if (name.endsWith('-shm')) delete entries[name];
    return entries;
  }

  function startMirror() {
    mirror.known = {};
    const local = localFiles();
    for (const name of Object.keys(local)) mirror.known[name] = local[name].timestamp.getTime();
    mirror.storedAt = Date.now();
  }

  function persist() {
    if (lockState !== 0 || !mirror.known) return;  // a refused tab never writes over the one that plays
    const request = ++storage.requested;
    const local = localFiles();
    const known = mirror.known;
    // A file written in the millisecond of the last store may show that store's time: stored again.
    const changed = Object.keys(local).filter(name => {
      const time = local[name].timestamp.getTime();
      return known[name] !== time || time >= mirror.storedAt;
    }).sort();
    const removed = Object.keys(known).filter(name => !(name in local)).sort().reverse();
    if (changed.length === 0 && removed.length === 0) {
      storage.completed = request;
      return;
    }
    const transaction = IDBFS.dbs[DATA_FOLDER].transaction([IDBFS.DB_STORE_NAME], 'readwrite');
    const store = transaction.objectStore(IDBFS.DB_STORE_NAME);
    for (const name of changed) {
      IDBFS.loadLocalEntry(name, (error, entry) => {
        if (error) throw error;
        store.put(entry, name);
      });
      known[name] = local[name].timestamp.getTime();
    }
    for (const name of removed) {
      store.delete(name);
      delete known[name];
    }
    mirror.storedAt = Date.now();
    transaction.oncomplete = () => { storage.completed = Math.max(storage.completed, request); };
    transaction.onabort = () => {
      storage.failed++;
      // Stored again by the next persist().
      for (const name of changed) delete known[name];
      console.error('Fabula: saving to the browser\'s storage failed: ' + transaction.error);
    };
    if (transaction.commit) transaction.commit();
  }

  // When each of the last frames began and what it cost the page's thread, in milliseconds (the benchmark's).
  const FRAMES_KEPT = 8192;
  const frames = {count: 0, firstAt: null, starts: new Float64Array(FRAMES_KEPT), costs: new Float64Array(FRAMES_KEPT)};

  window.FabulaPage = {
    safeArea: () => {
      if (performance.now() - measuredAt > 500) measureSafeArea();
      return insets;
    },
    frames,
    frameRan(startMs, costMs) {
      if (frames.firstAt === null) {
        frames.firstAt = startMs + costMs;
        registerServiceWorker();
      }
      frames.starts[frames.count % FRAMES_KEPT] = startMs;
      frames.costs[frames.count % FRAMES_KEPT] = costMs;
      frames.count++;
    },
    instanceLock: () => lockState,
    persist,
    storage,
    loopStarted: false,
    exitCode: null,
    exited(code) {
      FabulaPage.exitCode = code;
      persist();
      console.log('Fabula: the game ended with exit code ' + code);
    },
  };

  // --- the screen ------------------------------------------------------------

  measureSafeArea();
  window.addEventListener('resize', measureSafeArea);
  window.addEventListener('orientationchange', measureSafeArea);
  for (const type of ['contextmenu', 'selectstart', 'dragstart', 'gesturestart']) {
    document.addEventListener(type, event => event.preventDefault(), {passive: false});
  }
  // A double tap or a pinch never zooms, and the page never scrolls under a finger.
  document.addEventListener('touchmove', event => event.preventDefault(), {passive: false});
  document.addEventListener('dblclick', event => event.preventDefault(), {passive: false});

  // A browser keeps sound suspended until a gesture; Chromium counts a touch's end or a click, not its start.
  let firstTap = true;
  function onGesture(event) {
    const audio = window.Module && Module.SDL2 && Module.SDL2.audioContext;
    if (audio && audio.state !== 'running') audio.resume().catch(() => {});
    if (firstTap && event.type === 'touchend') {
      firstTap = false;
      const root = document.documentElement;
      if (document.fullscreenEnabled && !document.fullscreenElement && root.requestFullscreen) {
        root.requestFullscreen({navigationUI: 'hide'})
          .then(() => screen.orientation && screen.orientation.lock && screen.orientation.lock('landscape'))
          .catch(() => {});
      }
    }
    canvas.focus({preventScroll: true});
  }
  for (const type of ['touchend', 'click', 'keydown']) document.addEventListener(type, onGesture, true);

  // Going to the background, and leaving the page: what is written reaches the storage now.
  document.addEventListener('visibilitychange', () => {
    if (document.visibilityState === 'hidden') persist();
  });
  window.addEventListener('pagehide', persist);

  // --- starting ---------------------------------------------------------------

  // A tab closed a moment ago may still hold the lock while the browser tears it down: the lock is waited for
  // this long before the game is refused (alongside the download, which takes about as long).
  const LOCK_WAIT_MS = 3000;

  function takeLock() {
    if (!navigator.locks) {
      console.warn('Fabula: no Web Locks in this browser (a page served without https?): a second tab is not refused');
      return Promise.resolve(2);
    }
    return new Promise(resolve => {
      const giveUp = new AbortController();
      const timer = setTimeout(() => giveUp.abort(), LOCK_WAIT_MS);
      navigator.locks.request(LOCK_NAME, {signal: giveUp.signal}, () => {
        clearTimeout(timer);
        resolve(0);
        return new Promise(() => {});  // held for as long as the page lives
      }).catch(error => resolve(error && error.name === 'AbortError' ? 1 : 2));
    });
  }

  // The module's files, with progress over the whole download. The module
  // is compiled while it arrives, beside the content package's download (its
  // bytes pass through a counting stream); the package is read whole, then
  // handed to the module.
  function download(build) {
    const total = build.files['fabula.wasm'] + build.files['fabula.data'];
    let done = 0;
    const counted = response => {
      if (!response.ok) throw new Error(response.url + ': ' + response.status);
      const reader = response.body.getReader();
      return new ReadableStream({
        async pull(controller) {
          const {done: finished, value} = await reader.read();
          if (finished) {
            controller.close();
            return;
          }
          done += value.length;
          fill.style.width = Math.min(100, 100 * done / total) + '%';
          controller.enqueue(value);
        },
      });
    };
    const wasm = fetch('fabula.wasm').then(response =>
      WebAssembly.compileStreaming(new Response(counted(response), {headers: {'Content-Type': 'application/wasm'}})));
    const data = fetch('fabula.data').then(response => new Response(counted(response)).arrayBuffer());
    return {wasm, data};
  }

  // Options a link may give the game (?arg=--autoplay&arg=right): those that name no file. A link is anyone's
  // to write, and an option naming a file (--log, --data, --record ...) could write over the player's progress.
  // Each maps to how many values follow it; a string is the one value it may take.
  const LINK_OPTIONS = {
    '--offline': 0, '--log-time': 0, '--uncapped': 0, '--unbatched': 0, '--autoplay': 1, '--levels': 1,
    '--frames': 1, '--fixed-dt': 1, '--scene': 1, '--ad-fault': 1, '--stats': '-',
  };

  function linkArguments() {
    const given = new URLSearchParams(location.search).getAll('arg');
    const args = [];
    for (let i = 0; i < given.length; ++i) {
      const option = given[i];
      const takes = Object.prototype.hasOwnProperty.call(LINK_OPTIONS, option) ? LINK_OPTIONS[option] : null;
      const count = typeof takes === 'string' ? 1 : takes;
      const values = count ? given.slice(i + 1, i + 1 + count) : [];
      if (takes === null || values.length !== (count || 0) || (typeof takes === 'string' && values[0] !== takes)) {
        console.warn('Fabula: the link\'s option ' + option + ' is not taken from a link; ignored');
        continue;
      }
      args.push(option, ...values);
      i += values.length;
    }
    return args;
  }

  function runGame(build, files) {
    const args = linkArguments();
    window.Module = {
      canvas,
      arguments: args,
      instantiateWasm: (imports, received) => {
        files.wasm.then(module => WebAssembly.instantiate(module, imports).then(instance => received(instance, module)))
          .catch(e => showMessage(text.failed + e));
        return {};
      },
      getPreloadedPackage: () => files.data,
      print: line => console.log(line),
      printErr: line => console.warn(line),
      preRun: [() => {
        // The data folder lives in IndexedDB; it is read back before the game starts.
        FS.mkdir(DATA_FOLDER);
        FS.mount(IDBFS, {}, DATA_FOLDER);
        Module.addRunDependency('fabula-data');
        FS.syncfs(true, error => {
          if (error) console.error('Fabula: reading the browser\'s storage failed: ' + error);
          else startMirror();
          Module.removeRunDependency('fabula-data');
        });
      }],
      onRuntimeInitialized: () => {
        loading.style.display = 'none';
        let code;
        try {
          code = Module.callMain(args);
        } catch (e) {
          showMessage(text.failed + e);
          throw e;
        }
        if (FabulaPage.loopStarted) return;  // it ends through FabulaPage.exited
        FabulaPage.exited(code);
        if (lockState === 1) showMessage(text.taken);
        else if (code !== 0) showMessage(text.failed + 'exit code ' + code);
      },
    };
    const script = document.createElement('script');
    script.src = 'fabula.js';
    script.onerror = () => showMessage(text.failed + 'fabula.js');
    document.body.appendChild(script);
  }

  // After the first frame, so its copy of the build does not slow the first download; the files come from the
  // browser's own cache then, checked with the server in a few small requests.
  function registerServiceWorker() {
    if (!('serviceWorker' in navigator)) return;
    navigator.serviceWorker.register('sw.js').catch(e => console.warn('Fabula: no offline copy: ' + e));
  }

  async function start() {
    if (navigator.storage && navigator.storage.persist) {
      navigator.storage.persist().then(granted => console.log('Fabula: persistent storage ' +
                                                              (granted ? 'granted' : 'not granted')));
    }
    let build;
    try {
      build = await (await fetch('build.json', {cache: 'no-cache'})).json();
    } catch (e) {
      showMessage(text.offline);
      return;
    }
    const files = download(build);
    const [lock, data] = await Promise.all([takeLock(), files.data]);
    lockState = lock;
    runGame(build, {wasm: files.wasm, data});
  }

  start().catch(e => showMessage(text.failed + e.message));
})();
