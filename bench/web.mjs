// The web build's figures, measured in headless Chromium (WebGL2 on SwiftShader), 540 x 960 at device
// pixel ratio 1, mobile emulation:
//   - the bytes a first visit transfers, gzip-compressed as a server would send them;
//   - navigation to the menu taking taps (median of five cold loads);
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

const results = {};
const server = await serve(webDir);
try {
    // Cold loads: a new profile each time, so nothing comes from a cache.
    const loads = [];
    for (let i = 0; i < 5; ++i) {
        const browser = await Browser.launch({width: 540, height: 960, scale: 1});
        try {
            server.bytesSent = 0;
            await browser.goto(server.url);
            loads.push(await browser.eval(menuTakingTaps));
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
console.log(`frame mid-race, game's work  ${results.frameWorkMs.toFixed(2)} ms; between frames ${results.frameIntervalMs.toFixed(2)} ms, ${results.framesMeasured} frames (goal under 16.7 ms)`);
console.log(`WebAssembly heap at its peak ${(results.heapBytes / 1048576).toFixed(1)} MiB (goal under 64 MB)`);
if (outFile) {
    writeFileSync(outFile, JSON.stringify(results, null, 2) + '\n');
}
