// The page around the game in headless Chromium over WebDriver:
//   node page.mjs SITE OUT
// the first load over a 10 Mbit/s line with 60 ms of latency; a bad page argument's message on the page;
// no quitting in a tab; a hidden tab that waits in silence; a second tab that hands the save over; a phone
// at pixel ratio 3 and a phone held sideways; and a reload with the network cut. Leaves the pictures in OUT.
import fs from 'node:fs';
import path from 'node:path';
import {check, closeBrowser, kLevelScript, openBrowser, serveSite, sleep, tail} from './harness.mjs';

const [site, out] = process.argv.slice(2);
const shot = async (s, name) => fs.writeFileSync(path.join(out, name), await s.screenshot());
const cdp = (s, cmd, params = {}) => s.call('POST', '/goog/cdp/execute', {cmd, params});
const firstFrame = (s, what) => s.until(what, 'return window.stompwalkFirstFrameMs', 180);

const server = await serveSite(site);
const page = `http://127.0.0.1:${server.port}/index.html`;
let s;
try {
  s = await openBrowser();

  // A fresh visit over a 10 Mbit/s line with 60 ms each way: what a shared link costs before it plays.
  await cdp(s, 'Network.enable');
  await cdp(s, 'Network.emulateNetworkConditions',
            {offline: false, latency: 60, downloadThroughput: 10e6 / 8, uploadThroughput: 10e6 / 8});
  await s.go(page);
  const slow = await firstFrame(s, 'the first frame at 10 Mbit/s');
  const wire = await s.run(`return performance.getEntriesByType('resource').concat(performance.getEntriesByType('navigation'))
                              .reduce((n, e) => n + (e.transferSize || 0), 0)`);
  console.log(`first frame at 10 Mbit/s with 60 ms latency after ${slow.toFixed(0)} ms; ${wire} bytes over the wire`);
  await cdp(s, 'Network.emulateNetworkConditions', {offline: false, latency: 0, downloadThroughput: -1, uploadThroughput: -1});
  // The bar's last words: all the bytes of the three files it waited for, of the sizes the build wrote.
  const bar = await s.run(`return document.getElementById('status').textContent`);
  const counted = bar.match(/([\d.]+) \/ ([\d.]+) MB/);
  check('the loading bar counted every file to its end', counted && counted[1] === counted[2] && Number(counted[2]) > 1, bar);

  // The offline copy is kept once the first visit has played.
  const kept = await s.until('the offline copy', `return (async () => {
      for (const key of await caches.keys()) {
        const files = await (await caches.open(key)).keys();
        if (files.length >= 8) return files.length;
      }
      return false;
    })()`, 120).catch(() => 0);
  check('the first visit keeps the game\'s files for offline play', kept >= 8, `${kept} files`);

  // The Escape key and then Return, which on the desktop ask to quit and say yes: in a tab the game goes on.
  await sleep(1500);
  const before = await s.run('return Module._stompwalk_frames()');
  await s.call('POST', '/actions', {actions: [{type: 'key', id: 'keys', actions: [
    {type: 'keyDown', value: '\uE00C'}, {type: 'keyUp', value: '\uE00C'}, {type: 'pause', duration: 300},
    {type: 'keyDown', value: '\uE007'}, {type: 'keyUp', value: '\uE007'}]}]});
  await sleep(1500);
  const afterKeys = await s.run('return [Module._stompwalk_frames(), window.stompwalkExit === undefined]');
  check('Escape and Return in a tab neither quit nor freeze the game', afterKeys[0] > before + 10 && afterKeys[1],
        `${afterKeys[0] - before} frames on`);

  // Hidden by another tab in front, the game waits and its sound is off; shown again, both go on.
  await s.run(`window.trace = [];
               window.tracer = setInterval(() => window.trace.push({hidden: document.hidden,
                 audio: Module.SDL2 && Module.SDL2.audioContext ? Module.SDL2.audioContext.state : 'none',
                 frames: Module._stompwalk_frames(), time: Module._stompwalk_time(), at: performance.now()}), 100);`);
  await sleep(500);
  const first = await s.call('GET', '/window');
  const other = await s.call('POST', '/window/new', {type: 'tab'});
  await s.call('POST', '/window', {handle: other.handle});
  await s.go('about:blank');
  await sleep(3000);
  await s.call('POST', '/window', {handle: first});
  await sleep(1500);
  const trace = await s.run('clearInterval(window.tracer); return window.trace');
  const hidden = trace.filter(t => t.hidden);
  const lastBefore = trace[trace.findIndex(t => t.hidden) - 1];
  const firstAfter = trace.slice(trace.findIndex(t => t.hidden)).find(t => !t.hidden);
  if (check('another tab in front hides the page', hidden.length > 0 && lastBefore && firstAfter)) {
    check('a hidden page runs no frames and its sound is off',
          hidden.every(t => t.frames === hidden[0].frames && t.audio !== 'running'),
          hidden.map(t => `${t.frames}:${t.audio}`).slice(0, 4).join(' '));
    const gap = firstAfter.at - lastBefore.at, step = firstAfter.time - lastBefore.time;
    check('the time it was hidden is not the game\'s', gap > 2000 && step < 0.5,
          `${(gap / 1000).toFixed(1)} s hidden, the game's time moved ${step.toFixed(2)} s`);
    const last = trace[trace.length - 1];
    check('shown again, it plays on with its sound', last.frames > firstAfter.frames && last.audio === lastBefore.audio,
          `sound ${lastBefore.audio} before, ${last.audio} after`);
  }

  // A second tab of the game says where the game is, and takes it over when asked, with the latest save.
  const mine = await s.run(`return new TextDecoder().decode(FS.readFile('/persistent/PlayerData.es3'))`);
  await s.call('POST', '/window', {handle: other.handle});
  await s.go(page);
  await s.until('the second tab\'s notice', 'return window.stompwalkElsewhere', 60).catch(() => '');
  check('a second tab says the game is open in another tab', (await s.run('return window.stompwalkElsewhere')) === 'open');
  await shot(s, 'second-tab.png');
  const button = await s.run(`const r = document.getElementById('play-here').getBoundingClientRect();
                              return [Math.round(r.left + r.width / 2), Math.round(r.top + r.height / 2)]`);
  await s.drag(button, []);
  await firstFrame(s, 'the second tab\'s game');
  const saved = await s.run(`return new TextDecoder().decode(FS.readFile('/persistent/PlayerData.es3'))`);
  check('the second tab plays on from the first one\'s save', saved === mine);
  await s.call('POST', '/window', {handle: first});
  check('the first tab says the game went on in the other one',
        (await s.run('return window.stompwalkElsewhere')) === 'moved');
  const stale = await s.run('return Module._stompwalk_frames()');
  await sleep(1000);
  check('the first tab\'s game stays stopped when it is shown', (await s.run('return Module._stompwalk_frames()')) === stale);
  // What the stale tab would still write (an ad watched, a skin bought) stays in that tab.
  await s.run(`FS.writeFile('/persistent/PlayerData.es3', '{"User": {"CurLevelID": 99}}'); Module.persistSync();`);
  await sleep(1000);
  await shot(s, 'first-tab-moved.png');
  await s.call('POST', '/window', {handle: other.handle});
  const stored = await s.run(`return new Promise(done => FS.syncfs(true, () =>
                                done(new TextDecoder().decode(FS.readFile('/persistent/PlayerData.es3')))))`);
  check('the save the second tab took over is the first tab\'s, and the stale tab writes over it no more',
        stored === saved && !stored.includes('99'), stored.replace(/\s+/g, ' ').slice(0, 60));
  await s.call('DELETE', '/window');
  await s.call('POST', '/window', {handle: first});

  // A page argument the game refuses shows the game's own message, as the command line prints it.
  for (const [arg, expect] of [['--no-such-flag', 'unknown option "--no-such-flag"'], ['--version', 'stompwalk '],
                               ['--levels+x', '--levels wants a whole number']]) {
    await s.go(`${page}?args=${arg}`);
    await s.until(`the run with ${arg} to end`, 'return window.stompwalkExit !== undefined', 120).catch(() => false);
    const shown = await s.run(`return getComputedStyle(document.getElementById('loading')).display !== 'none' &&
                               document.getElementById('loading').innerText`);
    check(`the page shows what the game says of ${arg}`, typeof shown === 'string' && shown.includes(expect),
          String(shown).split('\n').slice(0, 2).join(' | '));
    if (arg === '--no-such-flag') await shot(s, 'bad-argument.png');
  }

  // A phone of 360 x 640 at pixel ratio 3 draws at its screen's pixels; held sideways it asks to be turned.
  await cdp(s, 'Emulation.setDeviceMetricsOverride', {width: 360, height: 640, deviceScaleFactor: 3, mobile: true});
  await cdp(s, 'Emulation.setTouchEmulationEnabled', {enabled: true});
  await s.go(page);
  await firstFrame(s, 'the phone\'s first frame');
  await sleep(2500);
  const drawn = await s.run(`const c = document.getElementById('canvas'); return [c.width, c.height]`);
  check('a phone at pixel ratio 3 draws 1080 x 1920 pixels', drawn[0] === 1080 && drawn[1] === 1920, drawn.join(' x '));
  await shot(s, 'phone-360x640-ratio3.png');
  await cdp(s, 'Emulation.setDeviceMetricsOverride', {width: 640, height: 360, deviceScaleFactor: 3, mobile: true});
  await sleep(800);
  check('a phone held sideways is asked to turn',
        (await s.run(`return getComputedStyle(document.getElementById('turn')).display`)) === 'flex');
  await shot(s, 'phone-sideways.png');
  await cdp(s, 'Emulation.clearDeviceMetricsOverride');
  await cdp(s, 'Emulation.setTouchEmulationEnabled', {enabled: false});

  // Fullscreen from the page's button: the picture stays centred at 9:16, drawn at the new size.
  await s.go(page);
  await firstFrame(s, 'a visit before fullscreen and the network cut');
  await sleep(1000);
  const corner = await s.run(`const r = document.getElementById('fullscreen').getBoundingClientRect();
                              return [Math.round(r.left + r.width / 2), Math.round(r.top + r.height / 2)]`);
  await s.drag(corner, []);
  await s.until('fullscreen', 'return document.fullscreenElement !== null', 20).catch(() => false);
  await sleep(1500);
  const full = await s.run(`const c = document.getElementById('canvas'), r = c.getBoundingClientRect();
                            return {on: document.fullscreenElement !== null, left: r.left, right: innerWidth - r.right,
                                    top: r.top, bottom: innerHeight - r.bottom, css: [r.width, r.height],
                                    drawn: [c.width, c.height], ratio: devicePixelRatio}`);
  const centred = Math.abs(full.left - full.right) <= 1 && Math.abs(full.top - full.bottom) <= 1;
  const sharp = Math.abs(full.drawn[0] - Math.floor(full.css[0] * full.ratio)) <= 1;
  check('fullscreen keeps the picture centred and drawn at its size', full.on && centred && sharp,
        `${full.css.map(Math.round).join(' x ')} CSS px drawn at ${full.drawn.join(' x ')}, margins ` +
        `${[full.left, full.right, full.top, full.bottom].map(Math.round).join(' ')}`);
  await shot(s, 'fullscreen.png');
  await s.run('return document.exitFullscreen()').catch(() => {});
  await sleep(500);

  // The network cut after a visit: the page loads from its offline copy and plays.
  await server.stop();
  await s.call('POST', '/refresh', {});
  const offline = await firstFrame(s, 'the first frame offline').catch(() => 0);
  const cut = await s.run(`return fetch('nothing-here-' + Date.now()).then(() => false, () => true)`);
  check('with the network cut the page reloads and plays', offline > 0 && cut, `first frame after ${offline.toFixed(0)} ms`);
  check('the save is still there offline', (await s.run(kLevelScript)) >= 1);
  await sleep(1500);
  await shot(s, 'offline-reload.png');
} catch (e) {
  check('the page tests run', false, e.message);
  if (s) await tail(s);
} finally {
  await closeBrowser(s);
  await server.stop();
}
