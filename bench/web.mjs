// The web build's figures, measured in headless Chromium (WebGL2 on SwiftShader), 540 x 960 at device
// pixel ratio 1, mobile emulation:
//   - the bytes a first visit transfers, gzip-compressed as a server would send them;
//   - navigation to the menu taking taps (median of five cold loads), and where that time goes: the
//     moments of each load's way there (launchProbe below), medians over the same five loads;
//   - a frame mid-race: the game's own work per frame (the browser's frame callback) and the interval
//     between frames, medians over five seconds of the tutorial's race;
//   - the WebAssembly heap at its peak during that race.
//   node --experimental-websocket bench/web.mjs build/web OUT.json
import {writeFileSync} from 'node:fs';
import {resolve} from 'node:path';

import {Browser, serve, sleep} from '../tests/web/browser.mjs';

const webDir = resolve(process.argv[2] || 'build/web');
const outFile = process.argv[3];

const median = (values) => {
    const sorted = [...values].sort((a, b) => a - b);
    return sorted.length ? sorted[Math.floor(sorted.length / 2)] : NaN;
};

// Set before the game's script runs: times each frame callback and keeps the intervals.
const frameProbe = `
  window.spelldashFrames = {work: [], interval: [], last: 0, on: false};
  const watch = setInterval(() => {
    if (!window.Module || Module.preMainLoop) return;
    Module.preMainLoop = () => { spelldashFrames.begin = performance.now(); };
    Module.postMainLoop = () => {
      const f = spelldashFrames, now = performance.now();
      if (f.on) { f.work.push(now - f.begin); if (f.last) f.interval.push(now - f.last); }
      f.last = now;
    };
    clearInterval(watch);
  }, 1);`;

// Set before the page's own script runs, in each cold load: notes the moments of the way to the menu
// in window.spelldashLaunch (milliseconds since navigation start), from wrappers around the browser's
// calls the page and the game make, so that it reads any build of the page alike:
//   compiled      the wasm compiled (WebAssembly.compile/instantiate and their streaming forms)
//   mounted       the data package's files made in the game's file system
//   main          main() starts (the runtime is up: wasm instantiated, data mounted, saves read)
//   glContext     the game's WebGL2 context made (SDL's window)
//   shaders       time spent in the calls that build shader programs, in main() and in the frames
//   opens         the moments the game opens its files (configuration, word list, level, ...)
//   mainEnd       main() returns: the boot scene is built and the frame loop handed to the browser
//   frames        each frame's start and end until the menu takes taps (the game's frame callback)
const launchProbe = `
(() => {
  const L = window.spelldashLaunch = {shaderMs: [0, 0], shaderCalls: 0, frames: [], opens: {}};
  const now = () => performance.now();
  const note = (name) => { if (!(name in L)) L[name] = now(); };
  for (const name of ['compile', 'compileStreaming', 'instantiate', 'instantiateStreaming']) {
    const original = WebAssembly[name];
    if (!original) continue;
    WebAssembly[name] = function (...args) {
      return original.apply(this, args).then((r) => { note('compiled'); return r; });
    };
  }
  const getContext = HTMLCanvasElement.prototype.getContext;
  HTMLCanvasElement.prototype.getContext = function (...args) {
    const r = getContext.apply(this, args);
    if (this.id === 'canvas' && r) note('glContext');
    return r;
  };
  const gl = WebGL2RenderingContext.prototype;
  for (const name of ['shaderSource', 'compileShader', 'attachShader', 'linkProgram', 'getShaderParameter',
                      'getProgramParameter', 'getShaderInfoLog', 'getProgramInfoLog']) {
    const original = gl[name];
    gl[name] = function (...args) {
      const t = now();
      const r = original.apply(this, args);
      L.shaderMs['mainEnd' in L ? 1 : 0] += now() - t;
      ++L.shaderCalls;
      return r;
    };
  }
  let module;
  const hook = (m) => {
    // The file packager takes its run dependency away once the package's files are made.
    let remove = null;
    Object.defineProperty(m, 'removeRunDependency', {configurable: true, set(f) { remove = f; },
      get() { return (id) => { if (String(id).startsWith('datafile_')) note('mounted'); return remove(id); }; }});
    m.preRun = m.preRun || [];
    m.preRun.unshift(() => {
      const open = FS.open;
      FS.open = function (path, ...rest) {
        const name = String(path).replace(/^\\/assets\\//, '');
        if (!(name in L.opens)) L.opens[name] = now();
        return open.call(this, path, ...rest);
      };
    });
    const initialized = m.onRuntimeInitialized;
    m.onRuntimeInitialized = () => { note('main'); if (initialized) initialized(); };
    m.postRun = m.postRun || [];
    m.postRun.unshift(() => note('mainEnd'));
    let begin = 0;
    m.preMainLoop = () => { begin = now(); };
    m.postMainLoop = () => { if (!('menu' in L) && L.frames.length < 60) L.frames.push([begin, now()]); };
  };
  // The page makes the game's Module object; the game's script fills it in.
  Object.defineProperty(window, 'Module', {configurable: true, get() { return module; },
                                          set(v) { module = v; if (v && !v.spelldashProbed) { v.spelldashProbed = true; hook(v); } }});
})();`;

// The moments of one load, with the frames that ended before the menu took taps (at `menu`).
const launchSteps = (menu) => `((menu) => {
  const L = spelldashLaunch, nav = performance.getEntriesByType('navigation')[0];
  const ends = {};
  for (const e of performance.getEntriesByType('resource')) ends[e.name.split('/').pop()] = e.responseEnd;
  const marks = {};
  for (const e of performance.getEntriesByType('mark')) marks[e.name] = e.startTime;
  const open = (name) => L.opens[name];
  const shown = L.frames.filter(([, e]) => e <= menu);
  const frames = shown.map(([b, e]) => e - b);
  return {
    documentMs: nav.responseEnd,
    filesMs: Math.max(ends['spelldash.wasm'] || 0, ends['spelldash.data'] || 0, ends['spelldash.js'] || 0),
    compiledMs: L.compiled, mountedMs: L.mounted, webgl2CheckedMs: marks['spelldash-webgl2-checked'] ?? null,
    mainMs: L.main, glContextMs: L.glContext, configurationMs: open('configuration.json'),
    wordsMs: open('vocabulary/words.txt'), afterWordsMs: open('skins.json'), mainEndMs: L.mainEnd,
    levelMs: Object.entries(L.opens).find(([n]) => n.startsWith('levels/'))?.[1] ?? null,
    shadersInMainMs: L.shaderMs[0], shadersInFramesMs: L.shaderMs[1], shaderCalls: L.shaderCalls,
    firstFrameMs: shown.length ? shown[0][1] : null,
    framesToMenu: frames.length, frameWorkMs: frames,
  };
})(${menu})`;

const menuTakingTaps = `new Promise((done) => {
  const check = () => {
    try {
      const s = window.Module && Module.calledRun && spelldashState();
      if (s && s.UI.Screens && s.UI.Screens.MenuScreen && !s.UI.LoadingScreen) { done(performance.now()); return; }
    } catch (e) {}
    requestAnimationFrame(check);
  };
  check();
})`;

// Each step of the way to the menu as the median over the loads of its duration (from the moment
// before it in each load), with the medians of the moments themselves.
function launchBreakdown(steps) {
    const at = (name) => median(steps.map((s) => s[name]).filter((v) => typeof v === 'number'));
    const span = (from, to) => median(steps.filter((s) => typeof s[from] === 'number' && typeof s[to] === 'number')
                                          .map((s) => s[to] - s[from]));
    const frames = steps.map((s) => s.frameWorkMs);
    const count = median(steps.map((s) => s.framesToMenu));
    return {
        moments: Object.fromEntries(['documentMs', 'filesMs', 'compiledMs', 'mountedMs', 'webgl2CheckedMs', 'mainMs',
                                     'glContextMs', 'configurationMs', 'wordsMs', 'afterWordsMs', 'mainEndMs',
                                     'levelMs', 'firstFrameMs', 'menuMs'].map((n) => [n, at(n)])),
        steps: {
            document: at('documentMs'),
            filesAfterDocument: span('documentMs', 'filesMs'),
            mainAfterFiles: span('filesMs', 'mainMs'),
            windowAndContext: span('mainMs', 'glContextMs'),
            toConfiguration: span('glContextMs', 'configurationMs'),
            configuration: span('configurationMs', 'wordsMs'),
            words: span('wordsMs', 'afterWordsMs'),
            restOfMain: span('afterWordsMs', 'mainEndMs'),
            framesToMenu: span('mainEndMs', 'menuMs'),
        },
        shadersInMainMs: at('shadersInMainMs'),
        shadersInFramesMs: at('shadersInFramesMs'),
        frameCount: count,
        frameWorkMs: Array.from({length: count}, (_, i) => median(frames.map((f) => f[i]).filter((v) => v !== undefined))),
        loads: steps,
    };
}

const results = {};
const server = await serve(webDir);
try {
    // Cold loads: a new profile each time, so nothing comes from a cache.
    const loads = [];
    const steps = [];
    for (let i = 0; i < 5; ++i) {
        const browser = await Browser.launch({width: 540, height: 960, scale: 1});
        try {
            server.bytesSent = 0;
            await browser.page('Page.addScriptToEvaluateOnNewDocument', {source: launchProbe});
            await browser.goto(server.url);
            const menu = await browser.eval(menuTakingTaps);
            loads.push(menu);
            steps.push({...(await browser.eval(launchSteps(menu))), menuMs: menu});
            if (i === 0) {
                // Everything a first visit asks for, the service worker's copy included.
                await browser.waitFor("navigator.serviceWorker.ready.then(() => true)", {timeout: 30000});
                await sleep(1500);
                results.firstVisitBytes = server.bytesSent;
            }
        } finally {
            await browser.close();
        }
    }
    results.menuMs = median(loads);
    results.menuMsAll = loads.map((v) => Math.round(v));
    results.launch = launchBreakdown(steps);

    const browser = await Browser.launch({width: 540, height: 960, scale: 1});
    try {
        await browser.page('Page.addScriptToEvaluateOnNewDocument', {source: frameProbe});
        await browser.goto(server.url);
        await browser.eval(menuTakingTaps);
        await browser.tap(270, 700);
        await browser.waitFor("spelldashState().GameData.State === 'Run'", {timeout: 30000});
        await sleep(3000);
        await browser.eval('spelldashFrames.on = true');
        await sleep(5000);
        const frames = await browser.eval('(spelldashFrames.on = false, spelldashFrames)');
        results.frameWorkMs = median(frames.work);
        results.frameIntervalMs = median(frames.interval);
        results.framesMeasured = frames.work.length;
        results.heapBytes = await browser.eval('Module.HEAP8.buffer.byteLength');
    } finally {
        await browser.close();
    }
} finally {
    server.close();
}

const mb = (bytes) => (bytes / 1e6).toFixed(2);
console.log(`first visit transfers        ${mb(results.firstVisitBytes)} MB (goal under 3 MB)`);
console.log(`navigation to the menu       ${results.menuMs.toFixed(0)} ms median of ${results.menuMsAll.join(', ')} (goal under 1500 ms)`);
const L = results.launch, r0 = (v) => (typeof v === 'number' && !Number.isNaN(v) ? v.toFixed(0) : '-');
const m = L.moments, st = L.steps;
console.log(`  its way there, medians (ms since navigation start): document ${r0(m.documentMs)}, files in ${r0(m.filesMs)}, ` +
            `wasm compiled ${r0(m.compiledMs)}, data mounted ${r0(m.mountedMs)}, WebGL2 checked ${r0(m.webgl2CheckedMs)}, ` +
            `main() ${r0(m.mainMs)}, WebGL context ${r0(m.glContextMs)}, main() returns ${r0(m.mainEndMs)}, ` +
            `first frame ${r0(m.firstFrameMs)}, menu ${r0(m.menuMs)}`);
console.log(`  steps, medians (ms): files after the document ${r0(st.filesAfterDocument)}, main() after the files ${r0(st.mainAfterFiles)}, ` +
            `window and context ${r0(st.windowAndContext)}, to the configuration ${r0(st.toConfiguration)}, ` +
            `configuration ${r0(st.configuration)}, word list and lookup set ${r0(st.words)}, rest of main() ${r0(st.restOfMain)}, ` +
            `frames to the menu ${r0(st.framesToMenu)} (${L.frameCount} frames, the game's work ${L.frameWorkMs.map(r0).join(', ')})`);
console.log(`  shader builds (time in the calls): ${r0(L.shadersInMainMs)} ms in main(), ${r0(L.shadersInFramesMs)} ms in the frames`);
console.log(`frame mid-race, game's work  ${results.frameWorkMs.toFixed(2)} ms; between frames ${results.frameIntervalMs.toFixed(2)} ms, ${results.framesMeasured} frames (goal under 16.7 ms)`);
console.log(`WebAssembly heap at its peak ${(results.heapBytes / 1048576).toFixed(1)} MiB (goal under 64 MB)`);
if (outFile) {
    writeFileSync(outFile, JSON.stringify(results, null, 2) + '\n');
}
