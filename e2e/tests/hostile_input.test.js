// What the page's own calls cannot reach: files behind symlinks planted in the data folder, and the
// bridge from a page of another origin.
import assert from "node:assert/strict";
import { existsSync, mkdirSync, symlinkSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { after, before, describe, it } from "node:test";

import { foreignPage, freshHome, invoke, sleep, startSession, utf8, waitFor } from "../lib/harness.js";

const local = { baseDir: 15 };

describe("hostile input at the bridge", () => {
  let home;
  let session;
  let server;
  let foreign;

  before(async () => {
    home = freshHome();
    mkdirSync(join(home.home, "outside"), { recursive: true });
    writeFileSync(join(home.home, "outside", "secret.txt"), "secret");
    mkdirSync(home.dataDir, { recursive: true });
    symlinkSync(join(home.home, "outside", "secret.txt"), join(home.dataDir, "settings.json"));
    symlinkSync(join(home.home, "outside"), join(home.dataDir, "elsewhere"));
    server = await foreignPage();
    foreign = server.url;
    session = await startSession({ env: home.env });
    await waitFor(() => session.browser.execute(() => document.getElementById("root")?.childElementCount > 0), {
      what: "the first render",
    });
  });

  after(async () => {
    await session?.close();
    server?.close();
    home?.remove();
  });

  it("refuses a file that a symlink inside the scope leads out of it", async () => {
    const { browser } = session;
    const read = await invoke(browser, "plugin:fs|read_text_file", { path: "settings.json", options: local });
    assert.equal(read.err, `forbidden path: ${join(home.dataDir, "settings.json")}`);
    const written = await invoke(browser, "plugin:fs|write_text_file", utf8.bytes("x"), {
      headers: { path: encodeURIComponent("elsewhere/planted.txt"), options: JSON.stringify(local) },
    });
    assert.equal(written.err, `forbidden path: ${join(home.dataDir, "elsewhere/planted.txt")}`);
    assert.ok(!existsSync(join(home.home, "outside", "planted.txt")));
    const made = await invoke(browser, "plugin:fs|mkdir", { path: "elsewhere/new", options: { ...local, recursive: true } });
    assert.ok(made.err?.startsWith("forbidden path: "), JSON.stringify(made));
    assert.ok(!existsSync(join(home.home, "outside", "new")));
  });

  it("refuses service commands that window main is not granted", async () => {
    for (const cmd of ["plugin:opener|open_path", "plugin:fs|remove", "plugin:fs|read_dir", "plugin:shell|execute"]) {
      const answer = await invoke(session.browser, cmd, { path: home.dataDir, options: local });
      assert.ok(answer.err, `${cmd}: ${JSON.stringify(answer)}`);
    }
  });

  // The page cannot stringify such a value itself; a script of the page can still post its text.
  it("answers arguments nested a million deep with an error and goes on", async () => {
    const { browser } = session;
    const answers = await browser.executeAsync((done) => {
      const deep = "[".repeat(1_000_000) + "]".repeat(1_000_000);
      const stringify = JSON.stringify;
      JSON.stringify = (value) => stringify(value).replace('"deep"', deep);
      const call = (cmd, args) =>
        window.__CORVELA_INTERNALS__.invoke(cmd, args).then(
          (ok) => ({ ok }),
          (err) => ({ err: String(err) }),
        );
      let calls;
      try {
        calls = [
          call("get_spools", { spools: "deep" }),
          call("plugin:fs|exists", { path: "settings.json", options: "deep" }),
          call("plugin:dialog|message", { message: "x", kind: "deep" }),
        ];
      } finally {
        JSON.stringify = stringify;
      }
      Promise.all(calls).then(done);
    });
    assert.deepEqual(
      answers,
      ["get_spools", "plugin:fs|exists", "plugin:dialog|message"].map((cmd) => ({
        err: `Command ${cmd} refused: its arguments are nested deeper than 128 levels`,
      })),
    );
    assert.deepEqual(await invoke(browser, "get_spools", {}), { ok: [] });
  });

  // Every frame shares the view's message channel; only the internals of the page itself hold the run's key.
  it("refuses calls from a frame of another origin inside the page", async () => {
    const { browser } = session;
    await browser.execute((src) => {
      const frame = document.createElement("iframe");
      frame.id = "foreign-frame";
      frame.src = src;
      document.body.appendChild(frame);
    }, foreign);
    const frame = await browser.$("#foreign-frame");
    await frame.waitForExist();
    await browser.switchFrame(frame);
    await waitFor(() => browser.execute(() => document.title === "foreign"), { what: "the foreign frame" });
    const seen = await browser.executeAsync((done) => {
      let parent;
      try {
        parent = typeof window.top.__CORVELA_INTERNALS__;
      } catch (error) {
        parent = error.name;
      }
      const handlers = window.webkit?.messageHandlers;
      if (!handlers?.corvela) return done({ parent, answers: [{ err: "no channel in the frame" }] });
      const post = (message) =>
        handlers.corvela.postMessage(JSON.stringify(message)).then(
          (reply) => JSON.parse(reply),
          (error) => ({ thrown: String(error) }),
        );
      Promise.all([
        post({ cmd: "get_spools", headers: {}, args: {} }),
        post({ key: "", cmd: "get_spools", headers: {}, args: {} }),
        post({ key: "0".repeat(64), cmd: "plugin:fs|exists", headers: {}, args: { path: "", options: { baseDir: 15 } } }),
      ]).then((answers) => done({ own: typeof window.__CORVELA_INTERNALS__, parent, answers }));
    });
    await browser.switchFrame(null);
    assert.equal(seen.own, "undefined", "the frame has no internals of its own");
    assert.equal(seen.parent, "SecurityError", "the frame cannot reach the page's internals");
    assert.deepEqual(seen.answers, [
      { err: "Command get_spools refused: the call does not come from the application's own page" },
      { err: "Command get_spools refused: the call does not come from the application's own page" },
      { err: "Command plugin:fs|exists refused: the call does not come from the application's own page" },
    ]);
    // The page's own calls go on as before.
    assert.deepEqual(await invoke(browser, "get_spools", {}), { ok: [] });
  });

  // The shell refuses to show a page of another origin in the window, so none can call from there.
  it("keeps a page of another origin out of the window", async () => {
    const { browser } = session;
    await browser.url(foreign).catch(() => {});
    await sleep(1000);
    assert.equal(await browser.getUrl(), "corvela://localhost/index.html");
    assert.notEqual(await browser.getTitle(), "foreign");
    assert.deepEqual(await invoke(browser, "get_spools", {}), { ok: [] });
  });
});
