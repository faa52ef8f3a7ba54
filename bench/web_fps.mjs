// node bench/web_fps.mjs SITE [LEVEL] [ROUNDS]: the page's frames per second in headless Chromium on its
// software WebGL (SwiftShader), in a 1920 x 1080 window: the bot plays LEVEL (3) from a save set to it, and
// the frames of SPAN seconds (10, after 3 to settle) are counted. ROUNDS rounds (3), each from a fresh
// page; prints each round, the canvas's size in pixels and the median. WEB_ENV="NAME=VALUE ..." is the
// environment the page's game sees (STOMPWALK_SHADOWS=0, STOMPWALK_MSAA=0), WEB_WINDOW the window's size,
// WEB_ARGS more of the game's arguments (--window 369x657 fixes the canvas's size in the page).
// A benchmark, not a test: the figure depends on the machine and its load (pin it with taskset).
import {closeBrowser, openBrowser, serveSite, sleep} from '../tests/web/harness.mjs';

const [site, level = '3', rounds = '3'] = process.argv.slice(2);
const span = Number(process.env.SPAN || 10);
const server = await serveSite(site);
const page = `http://127.0.0.1:${server.port}/index.html`;
const rates = [];
let s;
try {
  s = await openBrowser(process.env.WEB_WINDOW || '1920,1080');
  const env = Object.fromEntries((process.env.WEB_ENV || '').split(' ').filter(Boolean).map(e => e.split('=')));
  await s.call('POST', '/goog/cdp/execute', {cmd: 'Page.addScriptToEvaluateOnNewDocument',
                                             params: {source: `window.stompwalkEnv = ${JSON.stringify(env)};`}});
  for (let r = 1; r <= Number(rounds); ++r) {
    await s.go(page);
    await s.until('the first frame', 'return window.stompwalkFirstFrameMs', 180);
    await s.run(`const file = '/persistent/PlayerData.es3';
                 const doc = JSON.parse(new TextDecoder().decode(FS.readFile(file)));
                 doc.User.CurLevelID = ${Number(level)};
                 FS.writeFile(file, JSON.stringify(doc));
                 Module.persistSync();`);
    await sleep(1000);
    const more = (process.env.WEB_ARGS || '').split(' ').filter(Boolean).map(a => '+' + a).join('');
    await s.go(`${page}?args=--autoplay${more}`);
    await s.until('the autoplay\'s first frame', 'return window.stompwalkFirstFrameMs', 180);
    await sleep(3000);
    const [f0, t0] = await s.run('return [Module._stompwalk_frames(), performance.now()]');
    await sleep(span * 1000);
    const [f1, t1] = await s.run('return [Module._stompwalk_frames(), performance.now()]');
    const size = await s.run(`const c = document.getElementById('canvas'); return c.width + ' x ' + c.height`);
    const rate = (f1 - f0) * 1000 / (t1 - t0);
    rates.push(rate);
    console.log(`round ${r}: level ${level} at ${rate.toFixed(1)} frames per second (canvas ${size})`);
  }
  rates.sort((a, b) => a - b);
  console.log(`median: ${rates[Math.floor(rates.length / 2)].toFixed(1)} frames per second`);
} finally {
  await closeBrowser(s);
  await server.stop();
}
