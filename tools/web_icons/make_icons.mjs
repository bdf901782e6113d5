// Draws the web page's icons (app/web/icon-192.png and icon-512.png) from the game's own art: its
// font, its sky and lane colors and its title's look, rendered by headless Chromium.
//   node --experimental-websocket tools/web_icons/make_icons.mjs
import {readFileSync, writeFileSync} from 'node:fs';
import {dirname, join} from 'node:path';
import {fileURLToPath} from 'node:url';

import {Browser} from '../../tests/web/browser.mjs';

const root = join(dirname(fileURLToPath(import.meta.url)), '..', '..');
const font = readFileSync(join(root, 'assets', 'fonts', 'Comfortaa-Bold.ttf')).toString('base64');

// Full-bleed background; the tile and the letter stay inside the middle 80 %, so that the icon also
// works where the home screen cuts it to a circle.
const page = (size) => `<!doctype html><html><head><style>
@font-face { font-family: Title; src: url(data:font/ttf;base64,${font}); }
html, body { margin: 0; width: ${size}px; height: ${size}px; overflow: hidden; }
.bg { position: absolute; inset: 0; background: linear-gradient(#8fd0ff, #4fa3e6 58%, #7ccf5a 58%, #5fb543); }
.lane { position: absolute; left: 36%; width: 28%; top: 58%; bottom: 0; background: #e9514f;
        clip-path: polygon(30% 0, 70% 0, 100% 100%, 0 100%); }
.tile { position: absolute; left: 22%; top: 16%; width: 56%; height: 56%; border-radius: 50%;
        background: radial-gradient(circle at 40% 35%, #ffffff, #f1f1f6 70%, #d9dbe6);
        box-shadow: 0 ${size * 0.02}px ${size * 0.05}px rgba(0,0,0,0.3); }
.letter { position: absolute; left: 0; right: 0; top: 15%; text-align: center; font-family: Title;
          font-size: ${size * 0.46}px; line-height: 1; color: #ffb627;
          -webkit-text-stroke: ${size * 0.018}px #a8510c; paint-order: stroke fill;
          text-shadow: 0 ${size * 0.012}px 0 #a8510c; }
</style></head><body><div class="bg"></div><div class="lane"></div><div class="tile"></div>
<div class="letter">S</div></body></html>`;

for (const size of [192, 512]) {
    const browser = await Browser.launch({width: size, height: size, mobile: false});
    try {
        await browser.goto('data:text/html;base64,' + Buffer.from(page(size)).toString('base64'));
        await browser.eval('document.fonts.ready.then(() => true)');
        const png = await browser.screenshot();
        writeFileSync(join(root, 'app', 'web', `icon-${size}.png`), png);
        console.log(`app/web/icon-${size}.png: ${png.length} bytes`);
    } finally {
        await browser.close();
    }
}
