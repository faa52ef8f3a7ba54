// What the browser tests share: the page's own server (scripts/web-server), headless Chromium over
// WebDriver, and the lines they print.
import {spawn} from 'node:child_process';
import net from 'node:net';
import path from 'node:path';
import {fileURLToPath} from 'node:url';
import {Session, waitForServer} from './webdriver.mjs';

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');

export const sleep = ms => new Promise(r => setTimeout(r, ms));

export function freePort() {
  return new Promise((resolve, reject) => {
    const server = net.createServer();
    server.listen(0, '127.0.0.1', () => {
      const {port} = server.address();
      server.close(() => resolve(port));
    });
    server.on('error', reject);
  });
}

export function check(what, ok, detail) {
  console.log(`${ok ? 'ok  ' : 'FAIL'} ${what}${detail ? ': ' + detail : ''}`);
  if (!ok) process.exitCode = 1;
  return ok;
}

async function waitForPort(port, seconds) {
  const until = Date.now() + seconds * 1000;
  for (;;) {
    const open = await new Promise(resolve => {
      const socket = net.connect(port, '127.0.0.1', () => { socket.end(); resolve(true); });
      socket.on('error', () => resolve(false));
    });
    if (open) return;
    if (Date.now() > until) throw new Error(`nothing answers on port ${port}`);
    await sleep(100);
  }
}

// The page's server on a free port; stop() and start() cut and bring back the network.
export async function serveSite(site) {
  const port = await freePort();
  const server = {port, process: null};
  server.start = async () => {
    server.process = spawn('/usr/bin/python3', [path.join(root, 'scripts/web-server'), site, String(port)],
                           {stdio: 'ignore', env: {...process.env, WEB_SERVER_QUIET: '1'}});
    await waitForPort(port, 30);
  };
  server.stop = async () => {
    if (!server.process) return;
    const gone = new Promise(resolve => server.process.once('exit', resolve));
    server.process.kill();
    await gone;
    server.process = null;
  };
  await server.start();
  return server;
}

// Headless Chromium that reaches nothing but the page's own server (the machine may have no other
// network); a container's small /dev/shm is not used; as root it starts only without its sandbox.
export async function openBrowser(windowSize = '450,800') {
  const driverPort = await freePort();
  const driver = spawn('chromedriver', [`--port=${driverPort}`], {stdio: 'ignore'});
  await waitForServer(driverPort, 60);
  const args = [`--headless=new`, `--window-size=${windowSize}`, '--use-angle=swiftshader', '--enable-unsafe-swiftshader',
                '--mute-audio', '--no-first-run', '--disable-background-networking', '--disable-component-update',
                '--disable-sync', '--disable-quic', '--disable-dev-shm-usage', '--autoplay-policy=no-user-gesture-required'];
  if (process.getuid?.() === 0) args.push('--no-sandbox');
  const session = await Session.open(driverPort, args);
  session.driver = driver;
  return session;
}

export async function closeBrowser(s) {
  if (!s) return;
  await s.close().catch(() => {});
  s.driver.kill();
}

export async function tail(s) {
  const log = await s.run('return window.stompwalkLog || []').catch(() => []);
  console.log('--- the page\'s last log lines:\n' + log.slice(-25).join('\n'));
}

// The game's save files as the page holds them, read in its own file system.
export const kLevelScript = `
  try {
    const text = new TextDecoder().decode(FS.readFile('/persistent/PlayerData.es3'));
    return JSON.parse(text).User.CurLevelID;
  } catch (e) { return 0; }`;
