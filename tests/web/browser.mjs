// A small driver of headless Chromium over the DevTools protocol, for the web build's tests and
// benchmarks: no npm package, only node's own WebSocket (node --experimental-websocket).
import {spawn} from 'node:child_process';
import {mkdtempSync, rmSync, existsSync} from 'node:fs';
import {tmpdir} from 'node:os';
import {join} from 'node:path';
import http from 'node:http';
import {readFile, stat} from 'node:fs/promises';
import {extname} from 'node:path';
import {gzipSync, inflateSync} from 'node:zlib';

export const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

/// The browser: $SPELLDASH_CHROMIUM, or chromium on PATH.
export function findChromium() {
    if (process.env.SPELLDASH_CHROMIUM) {
        return process.env.SPELLDASH_CHROMIUM;
    }
    for (const dir of (process.env.PATH || '').split(':')) {
        for (const name of ['chromium', 'chromium-browser', 'google-chrome']) {
            if (dir && existsSync(join(dir, name))) {
                return join(dir, name);
            }
        }
    }
    throw new Error('no chromium found on PATH (set SPELLDASH_CHROMIUM)');
}

const types = {
    '.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.wasm': 'application/wasm',
    '.json': 'application/json', '.webmanifest': 'application/manifest+json', '.png': 'image/png',
    '.data': 'application/octet-stream',
};

/// Serves `dir` on 127.0.0.1 as a plain static server would (gzip when asked). Counts the bytes sent.
export async function serve(dir, port = 0) {
    const server = http.createServer(async (request, response) => {
        try {
            let path = decodeURIComponent(new URL(request.url, 'http://x').pathname);
            if (path.endsWith('/')) path += 'index.html';
            if (path.includes('..')) throw new Error('bad path');
            const file = join(dir, path);
            const info = await stat(file);
            if (!info.isFile()) throw new Error('not a file');
            // Revalidated at every use, answered 304 when unchanged, as a static server does.
            const etag = `"${info.size}-${Math.floor(info.mtimeMs)}"`;
            if (request.headers['if-none-match'] === etag) {
                response.writeHead(304, {ETag: etag});
                response.end();
                return;
            }
            let body = await readFile(file);
            const headers = {'Content-Type': types[extname(file)] || 'application/octet-stream',
                             'Cache-Control': 'no-cache', ETag: etag};
            if (/\bgzip\b/.test(request.headers['accept-encoding'] || '')) {
                body = gzipSync(body, {level: 6});
                headers['Content-Encoding'] = 'gzip';
            }
            headers['Content-Length'] = body.length;
            server.bytesSent += body.length;
            response.writeHead(200, headers);
            response.end(body);
        } catch (e) {
            response.writeHead(404);
            response.end();
        }
    });
    server.bytesSent = 0;
    await new Promise((resolve) => server.listen(port, '127.0.0.1', resolve));
    server.url = `http://127.0.0.1:${server.address().port}/`;
    return server;
}

/// One headless Chromium with one page. `extraArgs` go to the browser (for example --disable-webgl2).
export class Browser {
    static async launch({width = 540, height = 960, scale = 1, mobile = true, extraArgs = [], profile} = {}) {
        const b = new Browser();
        b.profile = profile || mkdtempSync(join(tmpdir(), 'spelldash-chromium-'));
        b.ownProfile = !profile;
        const args = [
            '--headless=new', '--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--disable-gpu-sandbox',
            '--no-first-run', '--no-default-browser-check', '--disable-background-networking',
            '--disable-component-update', '--disable-sync', '--disable-quic', '--disable-extensions',
            '--autoplay-policy=no-user-gesture-required', '--remote-debugging-port=0',
            `--user-data-dir=${b.profile}`, `--window-size=${width},${height}`, ...extraArgs, 'about:blank',
        ];
        // Chromium will not start as root with its sandbox on; our players are never root.
        if (process.getuid?.() === 0) args.unshift('--no-sandbox');
        b.process = spawn(findChromium(), args, {stdio: ['ignore', 'ignore', 'pipe']});
        const wsUrl = await new Promise((resolve, reject) => {
            let text = '';
            const timer = setTimeout(() => reject(new Error('chromium did not start:\n' + text)), 30000);
            b.process.stderr.on('data', (chunk) => {
                text += chunk;
                const m = /DevTools listening on (ws:\/\/\S+)/.exec(text);
                if (m) {
                    clearTimeout(timer);
                    resolve(m[1]);
                }
            });
            b.process.on('exit', (code) => reject(new Error(`chromium exited (${code}):\n${text}`)));
        });
        await b.connect(wsUrl);
        const {targetId} = await b.send('Target.createTarget', {url: 'about:blank'});
        const {sessionId} = await b.send('Target.attachToTarget', {targetId, flatten: true});
        b.session = sessionId;
        b.console = [];
        b.on('Runtime.consoleAPICalled', (p) => {
            const text = p.args.map((a) => a.value ?? a.description ?? '').join(' ');
            b.console.push({type: p.type, text});
        });
        b.on('Runtime.exceptionThrown', (p) => {
            b.console.push({type: 'exception', text: p.exceptionDetails?.exception?.description ?? p.exceptionDetails?.text});
        });
        await b.page('Runtime.enable');
        await b.page('Page.enable');
        await b.page('Network.enable');
        await b.emulate({width, height, scale, mobile});
        return b;
    }

    async connect(url) {
        this.nextId = 1;
        this.pending = new Map();
        this.listeners = new Map();
        this.ws = new WebSocket(url);
        await new Promise((resolve, reject) => {
            this.ws.onopen = resolve;
            this.ws.onerror = () => reject(new Error('could not reach chromium at ' + url));
        });
        this.ws.onmessage = (event) => {
            const message = JSON.parse(event.data);
            if (message.id !== undefined) {
                const waiting = this.pending.get(message.id);
                this.pending.delete(message.id);
                if (waiting) {
                    if (message.error) waiting.reject(new Error(`${waiting.method}: ${message.error.message}`));
                    else waiting.resolve(message.result);
                }
            } else {
                for (const listener of this.listeners.get(message.method) || []) listener(message.params);
            }
        };
    }

    send(method, params = {}, sessionId) {
        const id = this.nextId++;
        const message = {id, method, params};
        if (sessionId) message.sessionId = sessionId;
        return new Promise((resolve, reject) => {
            // A page that stops answering fails the call instead of hanging the test.
            const timer = setTimeout(() => {
                this.pending.delete(id);
                reject(new Error(`${method}: no answer from chromium in 30 s`));
            }, 30000);
            this.pending.set(id, {
                resolve: (v) => { clearTimeout(timer); resolve(v); },
                reject: (e) => { clearTimeout(timer); reject(e); },
                method,
            });
            this.ws.send(JSON.stringify(message));
        });
    }

    /// A call to the page's session.
    page(method, params = {}) {
        return this.send(method, params, this.session);
    }

    on(method, listener) {
        if (!this.listeners.has(method)) this.listeners.set(method, []);
        this.listeners.get(method).push(listener);
    }

    async emulate({width, height, scale = 1, mobile = true}) {
        this.width = width;
        this.height = height;
        await this.page('Emulation.setDeviceMetricsOverride', {width, height, deviceScaleFactor: scale, mobile});
        await this.page('Emulation.setTouchEmulationEnabled', {enabled: mobile, maxTouchPoints: 5});
    }

    async goto(url) {
        const loaded = new Promise((resolve) => this.on('Page.loadEventFired', resolve));
        await this.page('Page.navigate', {url});
        await Promise.race([loaded, sleep(30000)]);
    }

    async reload() {
        const loaded = new Promise((resolve) => this.on('Page.loadEventFired', resolve));
        await this.page('Page.reload', {ignoreCache: false});
        await Promise.race([loaded, sleep(30000)]);
    }

    async eval(expression) {
        const r = await this.page('Runtime.evaluate', {expression, returnByValue: true, awaitPromise: true});
        if (r.exceptionDetails) {
            throw new Error(`in the page: ${expression}: ${r.exceptionDetails.exception?.description ?? r.exceptionDetails.text}`);
        }
        return r.result.value;
    }

    /// Waits until `expression` is truthy in the page; returns its value.
    async waitFor(expression, {timeout = 30000, what = expression} = {}) {
        const end = Date.now() + timeout;
        let last;
        while (Date.now() < end) {
            try {
                last = await this.eval(expression);
                if (last) return last;
            } catch (e) {
                last = e.message;
            }
            await sleep(50);
        }
        throw new Error(`timed out waiting for ${what} (last: ${JSON.stringify(last)?.slice(0, 300)})`);
    }

    /// The game's state dump, or null before the game runs.
    state() {
        return this.eval('window.spelldashState && window.Module && Module.calledRun ? spelldashState() : null');
    }

    async touch(type, points) {
        await this.page('Input.dispatchTouchEvent', {
            type, touchPoints: points.map(([x, y]) => ({x, y, id: 0, radiusX: 2, radiusY: 2, force: 1})),
        });
    }

    async tap(x, y) {
        await this.touch('touchStart', [[x, y]]);
        await sleep(60);
        await this.touch('touchEnd', []);
    }

    /// A finger put down at the first point, drawn through the others and lifted.
    async swipe(points, {stepMs = 40, substeps = 6} = {}) {
        await this.touch('touchStart', [points[0]]);
        await sleep(stepMs);
        for (let i = 1; i < points.length; ++i) {
            const [x0, y0] = points[i - 1];
            const [x1, y1] = points[i];
            for (let s = 1; s <= substeps; ++s) {
                const t = s / substeps;
                await this.touch('touchMove', [[x0 + (x1 - x0) * t, y0 + (y1 - y0) * t]]);
                await sleep(stepMs / substeps);
            }
            await sleep(stepMs);
        }
        await this.touch('touchEnd', []);
    }

    async key(key, code, keyCode) {
        for (const type of ['keyDown', 'keyUp']) {
            await this.page('Input.dispatchKeyEvent', {type, key, code, windowsVirtualKeyCode: keyCode});
        }
    }

    /// The page as a PNG (a Buffer).
    async screenshot() {
        const {data} = await this.page('Page.captureScreenshot', {format: 'png'});
        return Buffer.from(data, 'base64');
    }

    errors() {
        return this.console.filter((m) => m.type === 'error' || m.type === 'exception');
    }

    async close() {
        try {
            await this.send('Browser.close');
        } catch (e) {
            // already gone
        }
        await Promise.race([new Promise((resolve) => this.process.on('exit', resolve)), sleep(5000)]);
        this.process.kill('SIGKILL');
        this.ws?.close();
        if (this.ownProfile) rmSync(this.profile, {recursive: true, force: true});
    }
}

/// The number of different colors in an 8-bit RGB or RGBA PNG (as Chromium writes them).
export function countColors(png) {
    let at = 8;
    let width = 0, height = 0, type = 0;
    const idat = [];
    while (at < png.length) {
        const length = png.readUInt32BE(at);
        const kind = png.toString('ascii', at + 4, at + 8);
        const data = png.subarray(at + 8, at + 8 + length);
        if (kind === 'IHDR') {
            width = data.readUInt32BE(0);
            height = data.readUInt32BE(4);
            if (data[8] !== 8 || (data[9] !== 2 && data[9] !== 6) || data[12] !== 0) {
                throw new Error('countColors: only 8-bit RGB(A), non-interlaced PNGs');
            }
            type = data[9];
        } else if (kind === 'IDAT') {
            idat.push(data);
        }
        at += 12 + length;
    }
    const bpp = type === 6 ? 4 : 3;
    const raw = inflateSync(Buffer.concat(idat));
    const stride = width * bpp;
    const line = Buffer.alloc(stride), previous = Buffer.alloc(stride);
    const colors = new Set();
    for (let y = 0; y < height; ++y) {
        const filter = raw[y * (stride + 1)];
        const src = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
        for (let i = 0; i < stride; ++i) {
            const a = i >= bpp ? line[i - bpp] : 0, b = previous[i], c = i >= bpp ? previous[i - bpp] : 0;
            let v = src[i];
            if (filter === 1) v += a;
            else if (filter === 2) v += b;
            else if (filter === 3) v += (a + b) >> 1;
            else if (filter === 4) {
                const p = a + b - c, pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
                v += pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
            }
            line[i] = v & 255;
        }
        for (let x = 0; x < width; ++x) colors.add((line[x * bpp] << 16) | (line[x * bpp + 1] << 8) | line[x * bpp + 2]);
        line.copy(previous);
    }
    return colors.size;
}
