// The browser build in headless Chromium over WebDriver:
//   node smoke.mjs SITE NATIVE_PNG OUT
// loads the page, drags until level 1 is won, reloads and finds level 2 still current (the saves live in
// the browser's storage), and compares the game's own 120-frame picture with the native one (NATIVE_PNG,
// taken at the same --window size). Prints the first-frame time and the autoplay frame rate; leaves the
// pictures in OUT.
import fs from 'node:fs';
import path from 'node:path';
import {check, closeBrowser, kLevelScript, openBrowser, serveSite, sleep, tail} from './harness.mjs';
import {readPng, psnr} from './png.mjs';

const [site, nativePng, out] = process.argv.slice(2);
const kShotArgs = '--screenshot /tmp/shot.png --frames 120 --window 360x640 --data-dir /tmp/fresh';
const kMinPsnr = 30;

// How many levels the player has started (the analytics' "Start" clicks).
const kStartsScript = `
  try {
    return new TextDecoder().decode(FS.readFile('/persistent/analytics.jsonl')).split('"position":"Start"').length - 1;
  } catch (e) { return -1; }`;

const kWonScript = `
  try {
    return new TextDecoder().decode(FS.readFile('/persistent/analytics.jsonl')).includes('LevelPass_Level1');
  } catch (e) { return false; }`;

const server = await serveSite(site);
let s;
try {
  s = await openBrowser();
  const page = `http://127.0.0.1:${server.port}/index.html`;

  // Load, then play level 1 with the mouse: press low on the canvas and sweep sideways until it is won.
  await s.go(page);
  const firstFrame = await s.until('the first frame', 'return window.stompwalkFirstFrameMs', 180);
  console.log(`first frame after ${firstFrame.toFixed(0)} ms`);
  check('a fresh page starts at level 1', (await s.run(kLevelScript)) <= 1);
  const rect = await s.run(`const r = document.getElementById('canvas').getBoundingClientRect();
                            return [r.left, r.top, r.width, r.height];`);
  const [left, top, width, height] = rect;
  // A drag to the right walks forward, as the player's thumb does, stroke after stroke.
  const y = Math.round(top + height * 0.67), from = Math.round(left + width * 0.15);
  const to = Math.round(left + width * 0.85);
  let won = false;
  for (const until = Date.now() + 600000; !won && Date.now() < until;) {
    await s.drag([from, y], [[to, y, 250]]);
    won = await s.run(kWonScript);
  }
  if (!check('dragging wins level 1', won)) await tail(s);
  // "No, thanks" on the win panel goes on to the next level, which is then saved.
  const noThanks = [Math.round(left + width * 0.5), Math.round(top + height * 0.8)];
  let level = 0;
  for (const until = Date.now() + 120000; level < 2 && Date.now() < until;) {
    await s.drag(noThanks, []);
    await sleep(500);
    level = await s.run(kLevelScript);
  }
  if (!check('leaving the win panel makes level 2 current', level === 2, `level ${level}`)) await tail(s);
  // The save reaches the browser's storage after the write: wait for that sync.
  await sleep(1000);
  fs.writeFileSync(path.join(out, 'browser-won.png'), await s.screenshot());

  // Reload: the saved game is read back from the browser's storage.
  await s.call('POST', '/refresh', {});
  await s.until('the first frame after the reload', 'return window.stompwalkFirstFrameMs', 180);
  const after = await s.run(kLevelScript);
  check('level 2 is still current after a reload', after === 2, `level ${after}`);
  await sleep(1500);
  fs.writeFileSync(path.join(out, 'browser-reloaded.png'), await s.screenshot());

  // A finger drives the same gestures: a touch drag on the menu starts level 2.
  const starts = await s.run(kStartsScript);
  await s.drag([from, y], [[to, y, 250]], 'touch');
  const started = await s.until('a touch to start the level',
                                `return (function() {${kStartsScript}})() > ${starts};`, 60).catch(() => false);
  check('a touch drag starts level 2', started === true);

  // The browser's storage refuses the next write back (as a full disk would): the save that follows, the
  // settings remembering the new window size, is reported as a failed save.
  await s.run(`IDBObjectStore.prototype.put = function() {
                 const request = {};
                 setTimeout(() => {
                   request.error = new DOMException('the storage is full', 'QuotaExceededError');
                   if (request.onerror) request.onerror.call(request, {preventDefault() {}});
                 });
                 return request;
               };`);
  await s.call('POST', '/window/rect', {width: 520, height: 860});
  const failed = await s.until('the failed save to be reported',
                               `return (window.stompwalkLog || []).find(l => l.includes('did not take the save'))`, 60)
                     .catch(() => '');
  check('a save the browser\'s storage refuses is reported as failed', failed !== '', failed);
  await sleep(300);
  fs.writeFileSync(path.join(out, 'browser-save-failed.png'), await s.screenshot());
  await s.call('POST', '/window/rect', {width: 450, height: 800});

  // Autoplay on the software renderer: frames per second over five seconds.
  await s.go(`${page}?args=--autoplay+--data-dir+/tmp/autoplay`);
  await s.until('the autoplay\'s first frame', 'return window.stompwalkFirstFrameMs', 180);
  await sleep(1000);
  const f0 = await s.run('return Module._stompwalk_frames()'), t0 = Date.now();
  await sleep(5000);
  const f1 = await s.run('return Module._stompwalk_frames()'), t1 = Date.now();
  console.log(`autoplay at ${((f1 - f0) * 1000 / (t1 - t0)).toFixed(1)} frames per second`);

  // The game's own picture after 120 fixed frames, against the native one.
  await s.go(`${page}?args=${kShotArgs.replaceAll(' ', '+')}`);
  const status = await s.until('the screenshot run to end', 'return window.stompwalkExit', 600).catch(() => -1);
  if (check('the screenshot run ends well', status === 0, `status ${status}`)) {
    const b64 = await s.run(`const b = FS.readFile('/tmp/shot.png'); let t = '';
                             for (let i = 0; i < b.length; ++i) t += String.fromCharCode(b[i]);
                             return btoa(t);`);
    const shot = Buffer.from(b64, 'base64');
    fs.writeFileSync(path.join(out, 'browser-120.png'), shot);
    const db = psnr(readPng(shot), readPng(fs.readFileSync(nativePng)));
    check(`the browser's picture matches the native one (at least ${kMinPsnr} dB)`, db >= kMinPsnr,
          `${db.toFixed(1)} dB`);
  } else {
    await tail(s);
  }
} catch (e) {
  check('the browser test runs', false, e.message);
  if (s) await tail(s);
} finally {
  await closeBrowser(s);
  await server.stop();
}
