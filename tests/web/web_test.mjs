// The web build played in headless Chromium (WebGL2 on SwiftShader), as a phone would: mobile
// emulation, touch taps and swipes. Also the headless run under node against the desktop build.
//   node --experimental-websocket tests/web/web_test.mjs --web build/web --native build/test/spelldash
// Each test prints "ok" or "FAILED: why"; the exit code is the number of failures.
import {spawnSync} from 'node:child_process';
import {mkdtempSync, readFileSync, rmSync, writeFileSync, mkdirSync} from 'node:fs';
import {tmpdir} from 'node:os';
import {join, resolve} from 'node:path';

import {Browser, countColors, serve, sleep} from './browser.mjs';

const args = process.argv.slice(2);
const option = (name, fallback) => {
    const at = args.indexOf(name);
    return at >= 0 ? args[at + 1] : fallback;
};
const webDir = resolve(option('--web', 'build/web'));
const native = option('--native', '') && resolve(option('--native', ''));
const only = option('-R', '');
const shots = resolve(option('--shots', join(webDir, 'test-shots')));
mkdirSync(shots, {recursive: true});

class Failure extends Error {}
function expect(condition, why) {
    if (!condition) throw new Failure(why);
}

const tests = [];
const test = (name, body) => tests.push({name, body});

// Waits for the game to run and show the menu; returns the state.
async function openGame(browser, url) {
    await browser.goto(url);
    await browser.waitFor('window.Module && Module.calledRun', {what: 'the game to start'});
    return browser.waitFor('(() => { const s = spelldashState(); return s.UI.Screens && s.UI.Screens.MenuScreen ? s : null; })()',
                           {what: 'the menu'});
}

function player(state) {
    return state.Runners.find((r) => r.IsPlayer);
}

// A finger drawn across the free tiles that spell `word`, in order.
function swipePath(state, word) {
    const free = state.Input.Tiles.map((t) => ({...t}));
    return [...word].map((letter) => {
        const tile = free.find((t) => !t.Taken && t.Letter === letter);
        expect(tile, `no free tile for '${letter}' of '${word}' in ${JSON.stringify(state.Input.Tiles)}`);
        tile.Taken = true;
        return tile.Position;
    });
}

// Taps until `expression` holds in the page: on a loaded machine the first frames after a screen
// appears can be slow enough that a tap lands before the screen takes taps, as a player would retry.
async function tapUntil(browser, [x, y], expression, what) {
    for (let attempt = 0; attempt < 5; ++attempt) {
        await browser.tap(x, y);
        try {
            return await browser.waitFor(expression, {timeout: 6000, what});
        } catch (e) {
            if (attempt === 4) throw e;
        }
    }
}

async function buttonPosition(browser, name) {
    const state = await browser.waitFor(`(() => { const s = spelldashState(); const b = s.Shown.Buttons[${JSON.stringify(name)}]; return b && b.Interactable ? s : null; })()`,
                                        {what: `the button ${name}`});
    return state.Shown.Buttons[name].Position;
}


// Swipes the door's word across the tiles and waits for the door to open; swipes again when a slow
// frame lost part of the stroke (the word is then simply wrong, as for a hurried player).
async function makeDoorWord(browser, state) {
    const word = state.GameData.CurrentCheckpoint.Word;
    const before = player(state).CurrentCheckpoint;
    const opened = `(() => { const s = spelldashState(); return s.Runners.find((r) => r.IsPlayer).CurrentCheckpoint > ${before} ? s : null; })()`;
    for (let attempt = 0; ; ++attempt) {
        await browser.swipe(swipePath(await browser.state(), word));
        try {
            return await browser.waitFor(opened, {timeout: 8000, what: `the door of '${word}' to open`});
        } catch (e) {
            if (attempt === 2) throw e;
        }
    }
}

// Types the door's word on a physical keyboard and presses Enter; waits for the door to open.
async function typeDoorWord(browser, state) {
    const word = state.GameData.CurrentCheckpoint.Word;
    const before = player(state).CurrentCheckpoint;
    for (const [key, code, keyCode, text] of [...[...word].map((c) => [c, 'Key' + c.toUpperCase(), c.toUpperCase().charCodeAt(0), c]),
                                              ['Enter', 'Enter', 13, '\r']]) {
        await browser.page('Input.dispatchKeyEvent', {type: 'keyDown', key, code, windowsVirtualKeyCode: keyCode, text});
        await browser.page('Input.dispatchKeyEvent', {type: 'keyUp', key, code, windowsVirtualKeyCode: keyCode});
        await sleep(100);
    }
    return browser.waitFor(`spelldashState().Runners.find((r) => r.IsPlayer).CurrentCheckpoint > ${before}`,
                           {timeout: 8000, what: `the door of '${word}' to open from the keyboard`});
}

// Plays the race that has just been started to its win screen, making each door's word by touch,
// except the second, typed on the physical keyboard.
async function playRace(browser) {
    let doorsMade = 0;
    for (;;) {
        const state = await browser.waitFor(
            '(() => { const s = spelldashState(); return s.UI.Screens.WinScreen || (s.GameData.CheckpointWordMode && s.Input && s.Input.Shown && s.GameData.CurrentCheckpoint) ? s : null; })()',
            {timeout: 90000, what: 'a door or the win screen'});
        if (state.UI.Screens.WinScreen) {
            if (process.env.SPELLDASH_WEB_VERBOSE) console.log('  won');
            return doorsMade;
        }
        if (process.env.SPELLDASH_WEB_VERBOSE) console.log(`  door: ${state.GameData.CurrentCheckpoint.Word}`);
        if (doorsMade === 1) {
            await typeDoorWord(browser, state);
        } else {
            await makeDoorWord(browser, state);
        }
        ++doorsMade;
    }
}

let server;

test('the page loads and draws the menu, with no error in the console', async () => {
    const browser = await Browser.launch();
    try {
        const state = await openGame(browser, server.url);
        expect(state.Shown.Labels.Title === 'Spelldash', `menu title: ${JSON.stringify(state.Shown.Labels)}`);
        await sleep(500);
        const png = await browser.screenshot();
        writeFileSync(join(shots, 'menu.png'), png);
        const colors = countColors(png);
        expect(colors > 2000, `the menu screenshot has only ${colors} colors`);
        const cover = await browser.eval("document.getElementById('cover').className");
        expect(/gone/.test(cover), `the loading cover is still shown (${cover})`);
        // The phone turned to landscape and back: the canvas follows the page and the game goes on.
        for (const [width, height] of [[960, 540], [540, 960]]) {
            await browser.emulate({width, height});
            const frame = (await browser.state()).Frame;
            await browser.waitFor(`canvas.width === ${width} && canvas.height === ${height} && spelldashState().Frame > ${frame + 10}`,
                                  {timeout: 10000, what: `the canvas at ${width} x ${height}, drawing`});
        }
        const errors = browser.errors();
        expect(errors.length === 0, `console errors: ${JSON.stringify(errors)}`);
    } finally {
        await browser.close();
    }
});

test('a tap starts the tutorial and a swipe across the tiles opens the first door', async () => {
    const browser = await Browser.launch();
    try {
        await openGame(browser, server.url);
        await tapUntil(browser, [270, 700], "spelldashState().GameData.State !== 'Before'", 'the race to start');
        const atDoor = await browser.waitFor(
            '(() => { const s = spelldashState(); return s.GameData.CheckpointWordMode && s.Input && s.Input.Shown && s.GameData.CurrentCheckpoint ? s : null; })()',
            {timeout: 60000, what: 'the runner to stop at the first door'});
        const word = atDoor.GameData.CurrentCheckpoint.Word;
        writeFileSync(join(shots, 'door.png'), await browser.screenshot());
        const after = await makeDoorWord(browser, atDoor);
        expect(after.GameData.PlayedWords.includes(word), `'${word}' is not among the played words`);
        writeFileSync(join(shots, 'door-open.png'), await browser.screenshot());
        const errors = browser.errors();
        expect(errors.length === 0, `console errors: ${JSON.stringify(errors)}`);
    } finally {
        await browser.close();
    }
});

test('the sound switch and the progress survive a reload, a crashed tab and a closed one', async () => {
    const browser = await Browser.launch();
    try {
        let state = await openGame(browser, server.url);
        expect(state.Progress.MusicOn === true, 'the sound starts on');
        await tapUntil(browser, await buttonPosition(browser, 'SettingsButton'), 'spelldashState().UI.Screens.SettingsScreen',
                       'the settings screen');
        state = await browser.state();
        const sound = Object.keys(state.Shown.Buttons).find((n) => /sound|music/i.test(n));
        expect(sound, `no sound switch among ${Object.keys(state.Shown.Buttons)}`);
        await tapUntil(browser, await buttonPosition(browser, sound), 'spelldashState().Progress.MusicOn === false',
                       'the sound to go off');
        // The tutorial won pays money and moves the level on; that must come back too.
        const close = Object.keys(state.Shown.Buttons).find((n) => /close|back/i.test(n)) || 'CloseButton';
        await tapUntil(browser, await buttonPosition(browser, close), 'spelldashState().UI.Screens.MenuScreen', 'the menu again');
        await tapUntil(browser, [270, 700], "spelldashState().GameData.State !== 'Before'", 'the race to start');
        await playRace(browser);
        const progress = (await browser.state()).Progress;
        expect(progress.CurrentLevel === 1 && progress.Money > 0, `after the tutorial: ${JSON.stringify(progress)}`);
        await sleep(300);

        if (process.env.SPELLDASH_WEB_VERBOSE) console.log('  reloading');
        await browser.reload();
        state = await openGame(browser, server.url);
        if (process.env.SPELLDASH_WEB_VERBOSE) console.log('  reloaded');
        expect(state.Progress.MusicOn === false, 'the sound is on again after a reload');
        expect(state.Progress.GameStartTimes === progress.GameStartTimes && state.Progress.CurrentLevel === progress.CurrentLevel &&
                   state.Progress.Money === progress.Money,
               `progress after a reload ${JSON.stringify(state.Progress)}, before ${JSON.stringify(progress)}`);

        // The tab crashes, then a tab is closed: what was saved is still there in a new one.
        const newTab = async () => {
            const {targetId} = await browser.send('Target.createTarget', {url: 'about:blank'});
            const {sessionId} = await browser.send('Target.attachToTarget', {targetId, flatten: true});
            browser.session = sessionId;
            browser.targetId = targetId;
            await browser.page('Runtime.enable');
            await browser.page('Page.enable');
            await browser.emulate({width: 540, height: 960});
            return openGame(browser, server.url);
        };
        await browser.page('Page.crash').catch(() => {});
        await sleep(500);
        state = await newTab();
        expect(state.Progress.MusicOn === false && state.Progress.GameStartTimes === progress.GameStartTimes,
               `after a crash: ${JSON.stringify(state.Progress)}`);
        await browser.send('Target.closeTarget', {targetId: browser.targetId});
        await sleep(500);
        state = await newTab();
        expect(state.Progress.MusicOn === false && state.Progress.CurrentLevel === progress.CurrentLevel &&
                   state.Progress.Money === progress.Money,
               `after the tab was closed: ${JSON.stringify(state.Progress)}`);
    } finally {
        await browser.close();
    }
});

test('after one visit the game starts and plays offline', async () => {
    const own = await serve(webDir);
    const browser = await Browser.launch();
    try {
        await openGame(browser, own.url);
        await browser.waitFor(
            "navigator.serviceWorker.ready.then(() => caches.keys()).then((k) => k.some((n) => n.startsWith('spelldash-')))",
            {what: 'the service worker to keep the build'});
        await browser.waitFor(
            "caches.keys().then((k) => caches.open(k.find((n) => n.startsWith('spelldash-')))).then((c) => c.keys()).then((r) => r.length >= 9)",
            {what: 'every file in the cache'});
        await new Promise((done) => own.close(done));
        own.closeAllConnections?.();
        await browser.reload();
        await openGame(browser, own.url);
        await tapUntil(browser, [270, 700], "spelldashState().GameData.State !== 'Before'", 'the race to start offline');
        writeFileSync(join(shots, 'offline.png'), await browser.screenshot());
    } finally {
        await browser.close();
        own.close();
    }
});

test('a browser without WebGL2 shows a message, not a blank page', async () => {
    const browser = await Browser.launch({extraArgs: ['--disable-webgl2']});
    try {
        await browser.goto(server.url);
        const failed = await browser.waitFor('window.spelldashFailed', {what: 'the message'});
        expect(failed === 'webgl2', `failed for ${failed}`);
        const text = await browser.eval("document.getElementById('status').textContent");
        expect(/WebGL 2/.test(text), `message: ${text}`);
        const shown = await browser.eval("getComputedStyle(document.getElementById('cover')).opacity");
        expect(shown === '1', `the message is not visible (opacity ${shown})`);
        writeFileSync(join(shots, 'no-webgl2.png'), await browser.screenshot());
    } finally {
        await browser.close();
    }
});

test('a sound device the browser holds until a gesture starts with the first tap', async () => {
    const browser = await Browser.launch();
    try {
        await openGame(browser, server.url);
        // As a phone's browser keeps it until the player touches the page (this one lets sound
        // start at once, for the other tests).
        const device = 'Module.SDL2.audioContext';
        await browser.eval(`${device}.suspend().then(() => ${device}.state)`);
        expect(await browser.eval(`${device}.state`) === 'suspended', 'the sound device did not hold');
        await browser.tap(270, 700);
        await browser.waitFor(`${device}.state === 'running'`, {timeout: 5000, what: 'the sound to start after the tap'});
    } finally {
        await browser.close();
    }
});

test('a headless run under node writes the same state as the desktop build', async () => {
    expect(native, 'give --native PATH (the desktop spelldash)');
    const dir = mkdtempSync(join(tmpdir(), 'spelldash-node-'));
    try {
        const common = ['--headless', '--autoplay', '--levels', '3', '--seed', '7'];
        const run = (command, commandArgs, name) => {
            const r = spawnSync(command, [...commandArgs, ...common, '--data-dir', name, '--dump-state', `${name}.json`],
                                {cwd: dir, encoding: 'utf8', timeout: 300000});
            expect(r.status === 0, `${command} exited with ${r.status}: ${(r.stderr || '').slice(-800)}`);
            return JSON.parse(readFileSync(join(dir, `${name}.json`), 'utf8'));
        };
        const desktop = run(native, [], 'desktop');
        const web = run(process.execPath, ['--no-experimental-fetch', join(webDir, 'spelldash.js')], 'web');
        // The log names files by their paths, which differ between the two; every other section must
        // match to the byte.
        delete desktop.Log;
        delete web.Log;
        for (const section of Object.keys(desktop)) {
            expect(JSON.stringify(desktop[section]) === JSON.stringify(web[section]),
                   `section ${section} differs:\n desktop ${JSON.stringify(desktop[section]).slice(0, 400)}\n web ${JSON.stringify(web[section]).slice(0, 400)}`);
        }
        expect(JSON.stringify(Object.keys(desktop)) === JSON.stringify(Object.keys(web)), 'the sections differ');
        expect(desktop.UI.Screens.WinScreen, 'the run did not end on the win screen');
    } finally {
        rmSync(dir, {recursive: true, force: true});
    }
});

server = await serve(webDir);
let failures = 0;
let ran = 0;
for (const {name, body} of tests) {
    if (only && !name.includes(only)) continue;
    ++ran;
    const started = Date.now();
    try {
        await body();
        console.log(`ok      ${name} (${((Date.now() - started) / 1000).toFixed(1)} s)`);
    } catch (e) {
        ++failures;
        console.log(`FAILED  ${name}: ${e instanceof Failure ? e.message : e.stack}`);
    }
}
server.close();
console.log(failures === 0 ? `all ${ran} web tests passed (screenshots in ${shots})` : `${failures} web test(s) failed`);
process.exit(failures);
