// The browser build in headless Chromium, as a phone (390 x 844 at 3x, touch) and a tablet
// (768 x 1024): the boot, the menu, a real touch tap on Play, the start screen, a run steered by a
// real touch drag, three hurts, the revive declined, the end screen, the climb and the start
// screen again; a reload keeps the record; a loopback server's remote configuration comes into
// force. Also: the turn-your-phone hint in landscape only, the back gesture (the start screen's way
// back, the pause in a run), a second finger ignored, the page hidden pausing the game and its
// sound (a blur does not), and a page whose browser refuses storage and whose configuration server
// answers 429; the backing store stepping down only, the game drawn over all of it whatever its size,
// the canvas the page's box and the end screen's edges its own colour at every backing, ?backing=N
// fixing it; a reload in a run leaving the history as a fresh load does. Screenshots of every screen go to OUT/screens/. Prints the figures (first
// frame, frame rate and the backing it ended on, sizes, heap) and exits non-zero on a failed check.
import { spawn } from "node:child_process";
import fs from "node:fs";
import http from "node:http";
import path from "node:path";
import zlib from "node:zlib";
import puppeteer from "puppeteer-core";

const out = path.resolve(process.argv[2] || "build-web");
const port = Number(process.env.QUORL_WEB_PORT || 8731);
const configPort = port + 1;
const root = path.dirname(path.dirname(new URL(import.meta.url).pathname));
const shots = path.join(out, "screens");
fs.mkdirSync(shots, { recursive: true });

const sleep = ms => new Promise(r => setTimeout(r, ms));
let failures = 0;
function check(ok, what) {
  console.log(`${ok ? "ok  " : "FAIL"} ${what}`);
  if (!ok) failures++;
  return ok;
}
// Speed budgets depend on the machine (a shared CI runner): a miss is reported, not failed.
const misses = [];
function budget(ok, what) {
  console.log(`${ok ? "ok  " : "OVER"} ${what}`);
  if (!ok) misses.push(what);
}
const figures = [];
function figure(name, value) {
  figures.push([name, value]);
}

// The remote configuration another origin serves: it allows the page and exposes Retry-After.
const remoteValue = '[{"Category":"interstitial","gailv_android":0.25,"gailv_ios":0.25}]';
// On /busy it is throttling: 429 with a Retry-After of kRetryAfter seconds.
const kRetryAfter = 120;
const configServer = http.createServer((req, res) => {
  res.setHeader("Access-Control-Allow-Origin", "*");
  res.setHeader("Access-Control-Expose-Headers", "Retry-After");
  res.setHeader("Content-Type", "application/json");
  if (req.url.startsWith("/busy")) {
    res.statusCode = 429;
    res.setHeader("Retry-After", String(kRetryAfter));
    res.end("{}");
    return;
  }
  res.end(JSON.stringify({ entries: { advertisement: remoteValue } }));
});
await new Promise(r => configServer.listen(configPort, "127.0.0.1", r));

const server = spawn(path.join(root, "web/serve"), [out, String(port)], {
  stdio: ["ignore", "pipe", "inherit"],
  env: { ...process.env, QUORL_SERVE_QUIET: "1" },
});
await new Promise((resolve, reject) => {
  server.stdout.once("data", resolve);
  server.once("exit", code => reject(new Error(`web/serve exited with ${code}`)));
});

const browser = await puppeteer.launch({
  executablePath: process.env.CHROMIUM || "/usr/bin/chromium",
  headless: "new",
  args: ["--no-sandbox", "--use-angle=swiftshader", "--enable-unsafe-swiftshader", "--ignore-gpu-blocklist",
    "--autoplay-policy=no-user-gesture-required", "--disable-background-timer-throttling"],
});

// One script line run at once, without waiting for frames (a hidden page draws none).
const commandNow = (page, line) => page.evaluate(l => {
  const a = JSON.parse(Module.ccall("quorl_command", "string", ["string"], [l]));
  if (a.error) throw new Error(a.error);
  return a.out;
}, line);

// The phone's back gesture: the browser's back button over the page's history.
async function goBack(page) {
  const cdp = await page.createCDPSession();
  const h = await cdp.send("Page.getNavigationHistory");
  if (h.currentIndex < 1) throw new Error(`nothing to go back to (${JSON.stringify(h)}, state ${JSON.stringify(await page.evaluate(() => history.state))})`);
  await cdp.send("Page.navigateToHistoryEntry", { entryId: h.entries[h.currentIndex - 1].id });
  await cdp.detach();
}

// The page's history as the browser keeps it: the entries and the current one's index.
async function navHistory(page) {
  const cdp = await page.createCDPSession();
  const h = await cdp.send("Page.getNavigationHistory");
  await cdp.detach();
  return h;
}

// A screenshot's outermost rows and columns against the ones 8 device pixels in (past a strip of
// two backing pixels at 1x on a 3x screen): on a dark screen of one colour they are their
// neighbours' colour. An edge is a strip when most of its pixels differ by more than `tolerance`
// in a channel. Returns the strips found, as ["top: 1170 of 1170 px off by up to 16", ...].
let decoder = null;
async function edgeStrips(png, tolerance = 4) {
  decoder = decoder || await browser.newPage();
  return decoder.evaluate(async (url, tolerance) => {
    const img = new Image();
    img.src = url;
    await img.decode();
    const c = new OffscreenCanvas(img.width, img.height);
    const g = c.getContext("2d");
    g.drawImage(img, 0, 0);
    const { data, width: w, height: h } = g.getImageData(0, 0, img.width, img.height);
    const at = (x, y) => (y * w + x) * 4;
    const apart = (a, b) => Math.max(...[0, 1, 2].map(k => Math.abs(data[a + k] - data[b + k])));
    const edges = [["top", w, i => [at(i, 0), at(i, 8)]], ["bottom", w, i => [at(i, h - 1), at(i, h - 9)]],
      ["left", h, i => [at(0, i), at(8, i)]], ["right", h, i => [at(w - 1, i), at(w - 9, i)]]];
    const strips = [];
    for (const [name, n, pair] of edges) {
      let off = 0, worst = 0;
      for (let i = 0; i < n; i++) {
        const d = apart(...pair(i));
        worst = Math.max(worst, d);
        if (d > tolerance) off++;
      }
      if (off * 2 > n) strips.push(`${name}: ${off} of ${n} px off by up to ${worst}`);
    }
    return strips;
  }, "data:image/png;base64," + png.toString("base64"), tolerance);
}

// The canvas's box against the stage's, in CSS pixels: upright they are one box to the pixel.
const canvasBox = page => page.evaluate(() => {
  const c = document.getElementById("canvas").getBoundingClientRect();
  const s = document.getElementById("stage").getBoundingClientRect();
  return { canvas: [c.left, c.top, c.width, c.height], stage: [s.left, s.top, s.width, s.height] };
});
const sameBox = b => b.canvas.every((v, i) => Math.abs(v - b.stage[i]) < 0.01);

// Landscape shows the game in portrait with the hint; upright again, the hint goes.
async function landscapeHint(name, page, viewport, shot) {
  const hint = () => page.evaluate(() => getComputedStyle(document.getElementById("turn")).display !== "none");
  check(!(await hint()), `${name}: no turn-your-phone hint upright`);
  await page.setViewport({ ...viewport, width: viewport.height, height: viewport.width, isLandscape: true });
  await sleep(300);
  check(await hint(), `${name}: the turn-your-phone hint in landscape`);
  await shot("landscape", false);
  await page.setViewport(viewport);
  await sleep(300);
  check(!(await hint()), `${name}: the hint gone upright again`);
}

// A second finger down while the first drags moves nothing; the first goes on steering.
async function secondFinger(name, page, state, from) {
  const cdp = await page.createCDPSession();
  const touch = (type, points) => cdp.send("Input.dispatchTouchEvent", { type, touchPoints: points });
  const one = (dx, dy) => ({ x: from.x + dx, y: from.y + dy, id: 1 });
  const two = (dx, dy) => ({ x: from.x - 60 + dx, y: from.y + 120 + dy, id: 2 });
  await touch("touchStart", [one(0, 0)]);
  for (let i = 1; i <= 5; i++) {
    await sleep(40);
    await touch("touchMove", [one(i * 6, 0)]);
  }
  await sleep(150);
  const p0 = (await state()).player;
  await touch("touchStart", [one(30, 0), two(0, 0)]);
  for (let i = 1; i <= 8; i++) {
    await sleep(40);
    await touch("touchMove", [one(30, 0), two(-i * 12, i * 12)]);
  }
  await touch("touchEnd", [one(30, 0)]);
  await sleep(200);
  const p1 = (await state()).player;
  for (let i = 1; i <= 8; i++) {
    await sleep(40);
    await touch("touchMove", [one(30, -i * 10)]);
  }
  await sleep(200);
  const p2 = (await state()).player;
  await touch("touchEnd", []);
  await cdp.detach();
  const d = (a, b) => Math.hypot(a.x - b.x, a.y - b.y);
  check(d(p0, p1) < 3 && p2.y > p1.y + 10,
    `${name}: a second finger moved nothing (${d(p0, p1).toFixed(1)} units) and the first steered on (${(p2.y - p1.y).toFixed(0)} up)`);
}

// A blur alone leaves the game running; the page hidden (another tab in front) suspends it and its
// sound at once, the game's time stands still while it is away, and the time away is no frame's.
async function hiddenPauses(name, page, context, state) {
  const sound = () => page.evaluate(() => typeof AL === "undefined" ? null : AL.paused);
  await commandOn(page, "log");  // the log is read from here on
  await page.evaluate(() => window.dispatchEvent(new FocusEvent("blur")));
  const b0 = await state();
  await sleep(400);
  const b1 = await state();
  check(b1.frame > b0.frame && (await sound()) === false && !/engine: suspended/.test(await commandOn(page, "log")),
    `${name}: a blur alone does not pause (${b1.frame - b0.frame} frames on)`);

  const other = await context.newPage();
  await other.bringToFront();
  await untilOn(name, "the page hidden", () => page.evaluate(() => document.hidden), 5);
  const t0 = JSON.parse(await commandNow(page, "state"));
  const paused = await sound();
  await sleep(1500);
  const t1 = JSON.parse(await commandNow(page, "state"));
  const shown = Date.now();
  await page.bringToFront();
  await other.close();
  await untilOn(name, "the page shown", async () => !(await page.evaluate(() => document.hidden)), 5);
  const t2 = await state();
  const since = (Date.now() - shown) / 1000;
  const log = await commandOn(page, "log");
  check(paused === true && t1.gameTime === t0.gameTime && t1.frame === t0.frame,
    `${name}: hidden, the game and its sound are suspended and its time stands still (${(t1.gameTime - t0.gameTime).toFixed(2)} s in 1.5 s)`);
  check(t2.gameTime - t1.gameTime <= since + 0.05 && (await sound()) === false && /engine: resumed/.test(log),
    `${name}: shown again, it resumed with its sound (${(t2.gameTime - t1.gameTime).toFixed(2)} s of play in the ${since.toFixed(2)} s since)`);
}

async function untilOn(name, what, test, seconds = 15, logs = []) {
  const end = Date.now() + seconds * 1000;
  let last;
  while (Date.now() < end) {
    last = await test();
    if (last) return last;
    await sleep(100);
  }
  check(false, `${what} (within ${seconds} s)`);
  throw new Error(`${name}: ${what}: timed out; last log lines:\n${logs.slice(-15).join("\n")}`);
}
const commandOn = (page, line) => page.evaluate(l => window.quorl.command(l), line);

// A browser that refuses storage (private mode) and a configuration server that is throttling:
// the game plays on a record in memory and says so once; the 429's Retry-After sets how long the
// configuration is throttled (read across origins), and the defaults stay in force.
async function refusedAndThrottled(viewport) {
  const name = "refused";
  console.log(`--- ${name}: IndexedDB refused, the configuration server answering 429`);
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  const logs = [];
  page.on("console", m => logs.push(m.text()));
  await page.setViewport(viewport);
  await page.evaluateOnNewDocument(() => {
    const refuse = () => { throw new DOMException("The user denied permission to access the database.", "SecurityError"); };
    Object.defineProperty(window, "indexedDB", { get: () => ({ open: refuse, deleteDatabase: refuse }), configurable: true });
  });
  await page.goto(`http://127.0.0.1:${port}/quorl.html?seed=7&remote-config=http://127.0.0.1:${configPort}/busy`);
  await untilOn(name, "first frame", () => page.evaluate(() => window.quorl && (window.quorl.ready || window.quorl.error)), 30, logs);
  check(!(await page.evaluate(() => window.quorl.error)), `${name}: the game started`);
  await commandOn(page, "set-pref WebKept 9");
  const prefs = JSON.parse(await commandOn(page, "prefs"));
  const throttled = await untilOn(name, "the fetch throttled", () => logs.find(l => /Fetch throttled until/.test(l)), 15, logs);
  await sleep(500);
  const told = logs.filter(l => /does not keep the record/.test(l));
  check(prefs.WebKept === 9 && told.length === 1, `${name}: plays on a record in memory and says so once (${told.length}x: ${told[0] || "never"})`);
  const until_ = Date.parse(throttled.match(/until (\S+)/)[1]);
  const ahead = (until_ - Date.now()) / 1000;
  check(Math.abs(ahead - kRetryAfter) < 15 && !(await commandOn(page, "remote")).includes("0.25"),
    `${name}: the 429's Retry-After honoured (throttled for ${ahead.toFixed(0)} s of ${kRetryAfter}), the defaults in force`);
  await context.close();
}

// ?backing=N fixes the pixel ratio: the canvas is N pixels per CSS pixel, drawn over whole, and it
// does not step however slow the frames; a value that is no ratio is said on the console, and the
// device's backing, following the frame rate, is used.
async function fixedBacking(viewport) {
  const name = "fixed";
  console.log(`--- ${name}: ?backing=1.5, then ?backing=0`);
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  const logs = [];
  page.on("console", m => logs.push(m.text()));
  await page.setViewport(viewport);
  const open = async query => {
    await page.goto(`http://127.0.0.1:${port}/quorl.html?memory-store=1&${query}`);
    await untilOn(name, "first frame", () => page.evaluate(() => window.quorl && (window.quorl.ready || window.quorl.error)), 30, logs);
  };
  const backing = () => page.evaluate(() => {
    const q = window.quorl;
    return { backing: q.backing, drawn: q.drawn, screen: q.screen, steps: q.backingSteps.length, adaptive: q.adaptive };
  });
  await open("backing=1.5");
  await sleep(3000);
  const fixed = await backing();
  const want = [Math.floor(viewport.width * 1.5), Math.floor(viewport.height * 1.5)];
  check(JSON.stringify(fixed.backing) === JSON.stringify(want) && JSON.stringify(fixed.drawn) === JSON.stringify([0, 0, ...want]) &&
    fixed.steps === 0 && !fixed.adaptive,
    `${name}: ?backing=1.5 draws over ${fixed.backing.join(" x ")} (want ${want.join(" x ")}) and took no step in 3 s (${fixed.steps})`);
  await open("backing=0");
  const said = logs.find(l => /\?backing=0 is not a pixel ratio/.test(l));
  const bad = await backing();
  check(!!said && bad.adaptive && bad.screen[0] === 1080,
    `${name}: ?backing=0 is said on the console ("${said}") and the device's backing used (${bad.screen.join(" x ")}, following the frame rate)`);
  await context.close();
}

// The end screen, dark and of one colour, at each backing the phone draws at (the sharpest, then
// each step's), fixed by ?backing=N, after a turn to landscape and back: the canvas is the stage's
// box, the game is drawn over all of it, and no edge shows a strip of another colour.
async function edgesAtEachBacking(viewport) {
  const name = "edges";
  const ratios = [Math.min(viewport.deviceScaleFactor, 1080 / viewport.width), 2, 1.5, 1];
  console.log(`--- ${name}: the end screen at ?backing=${ratios.map(r => +r.toFixed(2)).join(", ")}, each after a turn`);
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  const logs = [];
  page.on("console", m => logs.push(m.text()));
  await page.setViewport(viewport);
  const screens = async () => JSON.parse(await commandOn(page, "state")).screens || [];
  for (const r of ratios) {
    await page.goto(`http://127.0.0.1:${port}/quorl.html?memory-store=1&seed=7&backing=${r}`);
    await untilOn(name, "the menu", async () => await page.evaluate(() => window.quorl && window.quorl.ready) &&
      JSON.stringify(await screens()) === '["MainMenuUI"]', 30, logs);
    await page.setViewport({ ...viewport, width: viewport.height, height: viewport.width, isLandscape: true });
    await sleep(300);
    await page.setViewport(viewport);
    await sleep(300);
    await commandOn(page, "start 1");
    await commandOn(page, "quiet");
    await commandOn(page, "open-ui EndUI");
    await sleep(1000);
    const png = await page.screenshot();
    fs.writeFileSync(path.join(shots, `${name}-${r.toFixed(2)}x.png`), png);
    const box = await canvasBox(page);
    const g = await page.evaluate(() => ({ backing: window.quorl.backing, drawn: window.quorl.drawn }));
    const strips = await edgeStrips(png);
    check(sameBox(box) && JSON.stringify(g.drawn) === JSON.stringify([0, 0, ...g.backing]) && strips.length === 0,
      `${name}: at ${+r.toFixed(2)}x the canvas is the stage's box (${box.canvas.join(", ")}), drawn over all its ` +
      `${g.backing.join(" x ")}, no strip at an edge (${strips.join("; ") || "none"})`);
  }
  await context.close();
}

async function run(name, viewport) {
  console.log(`--- ${name}: ${viewport.width} x ${viewport.height} at ${viewport.deviceScaleFactor}x`);
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  const logs = [];
  page.on("console", m => logs.push(m.text()));
  page.on("pageerror", e => logs.push("page error: " + e.message));
  await page.setViewport(viewport);
  const url = `http://127.0.0.1:${port}/quorl.html?seed=7&remote-config=http://127.0.0.1:${configPort}/config`;

  const command = line => commandOn(page, line);
  const state = async () => JSON.parse(await command("state"));
  const screens = async () => (await state()).screens || [];
  const until = (what, test, seconds = 15) => untilOn(name, what, test, seconds, logs);
  const onScreen = (want, seconds) =>
    until(`screens ${JSON.stringify(want)}`, async () => JSON.stringify(await screens()) === JSON.stringify(want), seconds);
  // Closes the interstitial (or any ad) on show, if one is.
  async function closeAds() {
    for (let i = 0; i < 3; i++) {
      const s = await state();
      if (!s.ads || !s.ads.showing) return;
      console.log(`     closing a ${s.ads.showing.kind} ad`);
      // A rewarded ad's close button shows after its countdown.
      await until("the ad's close button", async () => (await command("active AdClose").catch(() => "false")).trim() === "true", 40);
      await command("click AdClose");
      await sleep(200);
    }
  }
  // A node's centre in CSS pixels of the page, from its place in the canvas's pixels.
  async function pagePoint(node) {
    const [px, py] = (await command(`where ${node}`)).trim().split(" ").map(Number);
    return page.evaluate((px, py) => {
      const r = document.getElementById("canvas").getBoundingClientRect();
      const [w, h] = window.quorl.screen;
      return { x: r.left + (px / w) * r.width, y: r.top + ((h - py) / h) * r.height };
    }, px, py);
  }
  async function tap(node) {
    const p = await pagePoint(node);
    if (viewport.hasTouch) await page.touchscreen.tap(p.x, p.y);
    else await page.mouse.click(p.x, p.y);
  }
  // The heap malloc holds, sampled at every screen and after the busy run: its peak over the cycle.
  let heapPeak = 0;
  const sampleHeap = async () => { heapPeak = Math.max(heapPeak, await page.evaluate(() => window.quorl.heapInUse)); };
  // The canvas fills the stage (no band), the game is drawn over the whole backing store, whatever
  // its size now, and the game's screen is still the one it started with.
  async function shot(label, full = true) {
    await sampleHeap();
    const file = path.join(shots, `${name}-${label}.png`);
    await page.screenshot({ path: file });
    if (!full) return;
    const s = await state();
    const g = await page.evaluate(() => {
      const q = window.quorl;
      return { backing: q.backing, drawn: q.drawn, screen: q.screen };
    });
    const box = await canvasBox(page);
    check(sameBox(box) && JSON.stringify(g.drawn) === JSON.stringify([0, 0, ...g.backing]) &&
      JSON.stringify(s.screen) === JSON.stringify(g.screen),
      `${label}: full screen, the canvas the stage's box (${box.canvas.join(", ")}), drawn over ${g.backing.join(" x ")} (${path.relative(process.cwd(), file)})`);
    return file;
  }

  const t0 = Date.now();
  await page.goto(url);
  await until("first frame", () => page.evaluate(() => window.quorl && (window.quorl.ready || window.quorl.error)), 30);
  const start = await page.evaluate(() => {
    const res = performance.getEntriesByType("resource").map(e => ({
      name: e.name.split("/").pop().split("?")[0], start: e.startTime, end: e.responseEnd, bytes: e.transferSize,
    }));
    return { first: window.quorl.firstFrameMs, error: window.quorl.error, res, backing: window.quorl.backing };
  });
  if (!check(!start.error, "the game started" + (start.error ? `: ${start.error}` : ""))) throw new Error(start.error);
  const res = n => start.res.find(e => e.name === n) || {};
  // Where the time went, from the page's marks (ms after navigation; each step's own share after it).
  const b = await page.evaluate(() => window.quorl.boot || {});
  const step = (label, at, from) => `${label} ${at} (+${at - from})`;
  figure(`${name}: first frame after navigation`, `${start.first.toFixed(0)} ms: ` + [
    `quorl.js in ${b.jsLoaded}`, `wasm in ${b.wasmLoaded}`, step(`compiled${b.streaming ? " (streaming)" : " (NOT streaming)"}`, b.wasm, b.wasmLoaded),
    `data in ${b.dataLoaded}`, step("runtime up", b.runtime, Math.max(b.wasm, b.dataLoaded)), step("game made", b.host, b.main),
    step("window and renderer", b.window, b.host), step("game started", b.started, b.window),
    step("first update", b["first-update"], b.started), step("first frame drawn", b.frame, b["first-update"])].join(", "));
  check(b.streaming === true, `${name}: the wasm compiled while it downloaded (streaming)`);
  figure(`${name}: backing store at the start`, `${start.backing[0]} x ${start.backing[1]} px`);
  budget(start.first <= 1500, `${name}: first frame within 1.5 s (${start.first.toFixed(0)} ms)`);

  await shot("boot");
  await onScreen(["MainMenuUI"], 10);
  await closeAds();
  await shot("menu");
  await landscapeHint(name, page, viewport, shot);
  await command("set-pref WebKept 7");

  // A real touch on Play; the back gesture on the start screen goes back to the menu.
  await tap("MainMenuUI/PlayBut");
  await onScreen(["StartUI"]);
  await sleep(300);
  await goBack(page);
  await onScreen(["MainMenuUI"]);
  check(await page.evaluate(() => window.quorl.ready && history.state === null), `${name}: back on the start screen went to the menu, the page stayed`);
  await tap("MainMenuUI/PlayBut");
  await onScreen(["StartUI"]);
  await shot("start");
  await tap("StartUI/PlayBut");
  await onScreen(["GamUI"]);

  await shot("run");

  // A real touch drag steers the player, on a quiet field (nothing else hurts it).
  await command("quiet");
  await closeAds();
  const p0 = (await state()).player;
  const a = await pagePoint("GamUI");
  if (viewport.hasTouch) {
    await page.touchscreen.touchStart(a.x, a.y);
    for (let i = 1; i <= 12; i++) {
      await sleep(50);
      await page.touchscreen.touchMove(a.x + i * 8, a.y - i * 6);
    }
    await sleep(100);
    await page.touchscreen.touchEnd();
  } else {
    await page.mouse.move(a.x, a.y);
    await page.mouse.down();
    for (let i = 1; i <= 12; i++) {
      await sleep(50);
      await page.mouse.move(a.x + i * 8, a.y - i * 6);
    }
    await sleep(100);
    await page.mouse.up();
  }
  await sleep(200);
  const p1 = (await state()).player;
  check(p1.x > p0.x + 10 && p1.y > p0.y + 10, `${name}: the drag moved the player (${p0.x.toFixed(0)},${p0.y.toFixed(0)} -> ${p1.x.toFixed(0)},${p1.y.toFixed(0)})`);
  if (viewport.hasTouch) await secondFinger(name, page, state, a);
  await hiddenPauses(name, page, context, state);

  // The back gesture in a run pauses it, and the page stays.
  await goBack(page);
  await until("the pause by the back gesture", async () => ((await state()).pause || {}).open === true, 5);
  check(await page.evaluate(() => window.quorl.ready), `${name}: the back gesture in a run opened the pause, the page stayed`);
  await shot("pause");
  await tap("ResumeBut");
  await until("the pause closed", async () => ((await state()).pause || {}).open === false, 5);

  // Three hurts, each after the last one's invincibility.
  for (let i = 0; i < 3; i++) {
    await until("the player can be hurt", async () => !(await state()).player.invincible, 5);
    await command("contact 2");
  }
  await onScreen(["GamUI", "RecurUI"]);
  await shot("revive");
  await until("No thanks shows", async () => (await command("active RecurUI/NoBut")).trim() === "true", 8);
  await tap("RecurUI/NoBut");
  await onScreen(["GamUI", "EndUI"]);
  await sleep(500);
  const endShot = await shot("end");
  if (name === "phone") {
    const strips = await edgeStrips(fs.readFileSync(endShot));
    check(strips.length === 0, `${name}: the end screen's edges are its own colour at ${(await page.evaluate(() => window.quorl.backing)).join(" x ")} (${strips.join("; ") || "no strip"})`);
  }
  await tap("EndUI/BackBut");
  await until("the climb", async () => ((await state()).end || {}).isRank === true, 5);
  await shot("climb");
  await onScreen(["GamUI", "StartUI"], 10);
  await closeAds();
  await shot("start-again");

  // A busy run for the frame rate, started from the start screen as Play does.
  await command("start 1");
  // The field filling; frames counted by the page and by the game.
  const before = await state();
  const fps = await page.evaluate(() => new Promise(resolve => {
    let n = 0, worst = 0, last = performance.now();
    const t = last;
    function tick(now) {
      worst = Math.max(worst, now - last);
      last = now;
      if (++n < 240) requestAnimationFrame(tick);
      else resolve({ fps: (n - 1) / ((now - t) / 1000), worst });
    }
    requestAnimationFrame(tick);
  }));
  const after = await state();
  const backing = await page.evaluate(() => ({ size: window.quorl.backing, ratio: window.quorl.ratio, steps: window.quorl.backingSteps, screen: window.quorl.screen }));
  const stepsSaid = backing.steps.map(s => `${s.ratio}x at ${(s.atMs / 1000).toFixed(1)} s after ${s.fps} fps`).join(", ");
  figure(`${name}: run frame rate`, `${fps.fps.toFixed(1)} fps over 4 s, worst frame ${fps.worst.toFixed(1)} ms, ${after.run.creatures} creatures, ` +
    `at a backing of ${backing.size.join(" x ")} (${+backing.ratio.toFixed(2)}x; steps: ${stepsSaid || "none"})`);
  // The steps go one way, a window apart, each from the backing the one before left.
  check(backing.steps.every((s, i) => s.ratio >= 1 && (i === 0 || (s.ratio < backing.steps[i - 1].ratio && s.atMs - backing.steps[i - 1].atMs >= 1000))) &&
    backing.steps.every((s, i) => JSON.stringify(s.from) === JSON.stringify(i ? backing.steps[i - 1].to : backing.screen)),
    `${name}: the backing stepped down only, a window apart (${backing.screen.join(" x ")}${backing.steps.map(s => " -> " + s.to.join(" x ")).join("")})`);
  check(after.frame > before.frame, `${name}: the game ran ${after.frame - before.frame} frames in the run`);
  budget(fps.fps >= 55, `${name}: at least 55 frames a second in the run (${fps.fps.toFixed(1)})`);
  await sampleHeap();
  await shot("busy-run");
  // The same browser's floor on this machine: one opaque textured quad over a WebGL canvas of the
  // same backing store, per frame, in a page of its own at the same viewport.
  {
    const probe = await context.newPage();
    await probe.setViewport(viewport);
    const floor = await probe.evaluate(([w, h]) => new Promise(resolve => {
      const c = document.createElement("canvas");
      c.width = w; c.height = h;
      c.style.cssText = "position:fixed;left:0;top:0;width:100vw;height:100vh";
      document.body.appendChild(c);
      const gl = c.getContext("webgl", { alpha: false, depth: false, antialias: false });
      const shader = (type, src) => { const o = gl.createShader(type); gl.shaderSource(o, src); gl.compileShader(o); return o; };
      const prog = gl.createProgram();
      gl.attachShader(prog, shader(gl.VERTEX_SHADER, "attribute vec2 p; varying vec2 uv; void main() { uv = p * 0.5 + 0.5; gl_Position = vec4(p, 0, 1); }"));
      gl.attachShader(prog, shader(gl.FRAGMENT_SHADER, "precision mediump float; varying vec2 uv; uniform sampler2D t; void main() { gl_FragColor = texture2D(t, uv); }"));
      gl.linkProgram(prog);
      gl.useProgram(prog);
      gl.bindBuffer(gl.ARRAY_BUFFER, gl.createBuffer());
      gl.bufferData(gl.ARRAY_BUFFER, new Float32Array([-1, -1, 1, -1, -1, 1, 1, 1]), gl.STATIC_DRAW);
      gl.enableVertexAttribArray(0);
      gl.vertexAttribPointer(0, 2, gl.FLOAT, false, 0, 0);
      gl.bindTexture(gl.TEXTURE_2D, gl.createTexture());
      gl.texImage2D(gl.TEXTURE_2D, 0, gl.RGBA, 256, 256, 0, gl.RGBA, gl.UNSIGNED_BYTE, new Uint8Array(256 * 256 * 4).fill(128));
      gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_MIN_FILTER, gl.LINEAR);
      let n = 0, t = 0;
      function tick(now) {
        gl.drawArrays(gl.TRIANGLE_STRIP, 0, 4);
        if (n === 20) t = now;
        if (n++ < 260) requestAnimationFrame(tick);
        else resolve(240 / ((now - t) / 1000));
      }
      requestAnimationFrame(tick);
    }), backing.size);
    await probe.close();
    figure(`${name}: this machine's floor (one full-canvas quad a frame at ${backing.size[0]} x ${backing.size[1]})`, `${floor.toFixed(1)} fps`);
  }
  await command("quiet");
  await closeAds();

  // The remote configuration served on loopback is in force.
  await until("the remote configuration in force", async () => (await command("remote")).includes("0.25"), 10);
  check(true, `${name}: the loopback server's configuration came into force`);

  await sampleHeap();
  const heap = await page.evaluate(() => window.quorl.heapBytes);
  figure(`${name}: wasm heap through the cycle`, `peak in use ${(heapPeak / 1048576).toFixed(1)} MB (sampled at every screen and after the busy run); the heap itself ${(heap / 1048576).toFixed(1)} MB (it only grows, so this is its peak)`);

  // A reload in a run keeps the record (the boot after it may play an interstitial), and leaves the
  // history as a fresh load does: the page's entry is the current one, nothing of the page's behind
  // it, so back on the menu leaves the page at once.
  const game = h => h.entries.slice(0, h.currentIndex).filter(e => e.url.includes("/quorl.html")).length;
  const inRun = await navHistory(page);
  check(await page.evaluate(() => !!(history.state && history.state.quorlBack)) && game(inRun) === 1,
    `${name}: in the run the page holds an entry of its own (${inRun.currentIndex + 1} of ${inRun.entries.length})`);
  // The reload is scheduled after the call returns: a reload inside it can destroy the page's
  // context before its answer comes back.
  await Promise.all([
    page.waitForNavigation({ waitUntil: "load", timeout: 30000 }),
    page.evaluate(() => { setTimeout(() => location.reload(), 0); }),
  ]);
  await until("first frame after the reload", () => page.evaluate(() => window.quorl && window.quorl.ready).catch(() => false), 30);
  const prefs = JSON.parse(await command("prefs"));
  check(prefs.IsOnceOpenGame === 0 && prefs.WebKept === 7, `${name}: the record survived the reload (IsOnceOpenGame ${prefs.IsOnceOpenGame}, WebKept ${prefs.WebKept})`);
  await onScreen(["MainMenuUI"], 10);
  await closeAds();
  await shot("menu-after-reload");
  const reloaded = await navHistory(page);
  check(await page.evaluate(() => history.state === null) && game(reloaded) === 0 && reloaded.currentIndex === inRun.currentIndex - 1,
    `${name}: after the reload in the run the history is a fresh load's: on the menu the back gesture is the browser's, nothing of the page's behind it (entry ${reloaded.currentIndex + 1} of ${reloaded.entries.length})`);
  console.log(`     ${name}: the cycle took ${((Date.now() - t0) / 1000).toFixed(1)} s`);
  await context.close();
}

try {
  // Streaming compilation needs the wasm served as application/wasm.
  const type = await new Promise((resolve, reject) =>
    http.get(`http://127.0.0.1:${port}/quorl.wasm`, r => { r.resume(); resolve(r.headers["content-type"]); }).on("error", reject));
  check(type === "application/wasm", `web/serve gives quorl.wasm as application/wasm (${type})`);
  // A phone's browser is already running when the game's link is opened: a page with a WebGL
  // context first brings this fresh browser's GPU process up, so the first frame measured is the
  // game's own (a cold launch adds its processes' start-up on top).
  {
    const warm = await browser.newPage();
    await warm.evaluate(() => !!document.createElement("canvas").getContext("webgl"));
    await warm.close();
  }
  await edgesAtEachBacking({ width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true });
  await run("phone", { width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true });
  await run("tablet", { width: 768, height: 1024, deviceScaleFactor: 2, isMobile: true, hasTouch: true });
  await refusedAndThrottled({ width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true });
  await fixedBacking({ width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true });
} catch (e) {
  failures++;
  console.log("FAIL " + e.message);
} finally {
  await browser.close();
  server.kill();
  configServer.close();
}

for (const f of ["quorl.wasm", "quorl.data", "quorl.js"]) {
  const bytes = fs.readFileSync(path.join(out, f));
  figure(`size of ${f}`, `${(bytes.length / 1048576).toFixed(2)} MB, ${(zlib.gzipSync(bytes, { level: 9 }).length / 1048576).toFixed(2)} MB gzipped`);
}
const wasmGz = zlib.gzipSync(fs.readFileSync(path.join(out, "quorl.wasm")), { level: 9 }).length;
check(wasmGz <= 1.6 * 1048576, "quorl.wasm at most 1.6 MB gzipped");
check(fs.statSync(path.join(out, "quorl.data")).size <= 7 * 1048576, "quorl.data at most 7 MB");
console.log("--- figures");
for (const [k, v] of figures) console.log(`${k}: ${v}`);
for (const m of misses) console.log(`over budget on this machine: ${m}`);
console.log(failures ? `web/test: ${failures} check(s) failed` : "web/test: all checks passed");
process.exit(failures ? 1 : 0);
