// A WebDriver client over plain HTTP, just what the browser tests use.
import http from 'node:http';

function request(port, method, path, body) {
  const data = body === undefined ? undefined : JSON.stringify(body);
  return new Promise((resolve, reject) => {
    const req = http.request({host: '127.0.0.1', port, method, path,
                              headers: data ? {'Content-Type': 'application/json', 'Content-Length': Buffer.byteLength(data)} : {}},
      res => {
        const chunks = [];
        res.on('data', c => chunks.push(c));
        res.on('end', () => {
          const text = Buffer.concat(chunks).toString('utf8');
          let json = {};
          try { json = text ? JSON.parse(text) : {}; } catch (e) { return reject(new Error(`${method} ${path}: ${text}`)); }
          if (res.statusCode >= 400) return reject(new Error(`${method} ${path}: ${JSON.stringify(json.value || json)}`));
          resolve(json.value);
        });
      });
    req.on('error', reject);
    if (data) req.write(data);
    req.end();
  });
}

export async function waitForServer(port, seconds) {
  const until = Date.now() + seconds * 1000;
  for (;;) {
    try {
      await request(port, 'GET', '/status');
      return;
    } catch (e) {
      if (Date.now() > until) throw new Error(`no WebDriver on port ${port}: ${e.message}`);
      await new Promise(r => setTimeout(r, 100));
    }
  }
}

export class Session {
  static async open(port, chromeArgs) {
    const value = await request(port, 'POST', '/session', {
      capabilities: {alwaysMatch: {browserName: 'chrome', 'goog:chromeOptions': {args: chromeArgs}}},
    });
    return new Session(port, value.sessionId);
  }
  constructor(port, id) {
    this.port = port;
    this.id = id;
  }
  call(method, path, body) {
    return request(this.port, method, `/session/${this.id}${path}`, body);
  }
  go(url) {
    return this.call('POST', '/url', {url});
  }
  run(script, ...args) {
    return this.call('POST', '/execute/sync', {script, args});
  }
  async until(what, script, seconds) {
    const until = Date.now() + seconds * 1000;
    for (;;) {
      const value = await this.run(script);
      if (value !== null && value !== undefined && value !== false) return value;
      if (Date.now() > until) throw new Error(`timed out after ${seconds} s waiting for ${what}`);
      await new Promise(r => setTimeout(r, 100));
    }
  }
  // A press at `from`, moves through `path` ([x, y, ms] in viewport pixels), release; with the mouse or a
  // finger (`kind` 'touch').
  async drag(from, path, kind = 'mouse') {
    const actions = [{type: 'pointerMove', duration: 0, x: from[0], y: from[1]}, {type: 'pointerDown', button: 0}];
    for (const [x, y, ms] of path) actions.push({type: 'pointerMove', duration: ms, x, y});
    actions.push({type: 'pointerUp', button: 0});
    await this.call('POST', '/actions', {
      actions: [{type: 'pointer', id: kind, parameters: {pointerType: kind}, actions}],
    });
  }
  async screenshot() {
    return Buffer.from(await this.call('GET', '/screenshot'), 'base64');
  }
  close() {
    return request(this.port, 'DELETE', `/session/${this.id}`);
  }
}
