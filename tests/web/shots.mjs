// node tests/web/shots.mjs SITE OUT: pictures of the page in Chinese for a person to look at (not a test):
// the win panel after level 1 is walked with the mouse, and the loss panel after a walk into level 19's
// pitfall. Writes OUT/zh-win.png and OUT/zh-loss.png.
import fs from 'node:fs';
import path from 'node:path';
import {closeBrowser, openBrowser, serveSite, sleep, tail} from './harness.mjs';

const [site, out] = process.argv.slice(2);
const server = await serveSite(site);
const page = `http://127.0.0.1:${server.port}/index.html?args=--language+zh`;
const analytics = word => `try {
    return new TextDecoder().decode(FS.readFile('/persistent/analytics.jsonl')).includes('${word}');
  } catch (e) { return false; }`;

// Sweeps to the right low on the canvas until `done` holds or `seconds` pass.
async function walk(s, done, seconds) {
  const [left, top, width, height] = await s.run(`const r = document.getElementById('canvas').getBoundingClientRect();
                                                  return [r.left, r.top, r.width, r.height];`);
  const y = Math.round(top + height * 0.67);
  for (const until = Date.now() + seconds * 1000; Date.now() < until;) {
    if (await s.run(done)) return true;
    await s.drag([Math.round(left + width * 0.15), y], [[Math.round(left + width * 0.85), y, 250]]);
  }
  return s.run(done);
}

let s;
try {
  s = await openBrowser();
  await s.go(page);
  await s.until('the first frame', 'return window.stompwalkFirstFrameMs', 180);
  if (await walk(s, `return (function() { ${analytics('LevelPass_Level1')} })()`, 300)) {
    await sleep(2500);
    fs.writeFileSync(path.join(out, 'zh-win.png'), await s.screenshot());
    console.log('the win panel: zh-win.png');
  }
  // Level 19 has a pitfall soon after its start: walked into without looking, it opens under the shoes.
  for (let attempt = 1; attempt <= 6; ++attempt) {
    await s.run(`const file = '/persistent/PlayerData.es3';
                 const doc = JSON.parse(new TextDecoder().decode(FS.readFile(file)));
                 doc.User.CurLevelID = 19;
                 FS.writeFile(file, JSON.stringify(doc));
                 Module.persistSync();`);
    await sleep(1000);
    await s.go(page);
    await s.until('the first frame', 'return window.stompwalkFirstFrameMs', 180);
    await sleep(1500);
    if (await walk(s, `return (function() { ${analytics('LevelFail_Level19')} })()`, 60)) {
      await sleep(2500);
      fs.writeFileSync(path.join(out, 'zh-loss.png'), await s.screenshot());
      console.log(`the loss panel (attempt ${attempt}): zh-loss.png`);
      break;
    }
  }
} catch (e) {
  console.log('shots: ' + e.message);
  if (s) await tail(s);
} finally {
  await closeBrowser(s);
  await server.stop();
}
