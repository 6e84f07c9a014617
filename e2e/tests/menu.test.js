import assert from "node:assert/strict";
import { after, afterEach, before, beforeEach, describe, it } from "node:test";

import { execFile } from "node:child_process";
import { promisify } from "node:util";

import { accessibilityBus } from "../lib/accessible.js";
import { closeWindow, freshHome, keysToMainWindow, launch, menu, sleep, waitFor, windowsByTitle } from "../lib/harness.js";

const run = promisify(execFile);

const settingsLine = "Einstellungen geklickt - noch nicht implementiert\n";

describe("the native menu bar", () => {
  let home;
  let app;

  beforeEach(async () => {
    home = freshHome();
    app = launch({ env: home.env });
    await waitFor(() => windowsByTitle("Corvela").then((ids) => ids.length === 1), { what: "window main" });
    // The setup hook prepares the database before it sets the menu bar.
    await waitFor(() => app.stdout().includes("✅ DB initialisiert"), { what: "the database step", timeout: 20000 });
    await sleep(300);
  });

  afterEach(async () => {
    await app?.stop();
    home?.remove();
  });

  it('"?" puts up another about box at every click', async () => {
    await keysToMainWindow(...menu.info);
    await waitFor(() => windowsByTitle("Über Corvela").then((ids) => ids.length === 1), { what: "the first about box" });
    await keysToMainWindow(...menu.info);
    await waitFor(() => windowsByTitle("Über Corvela").then((ids) => ids.length === 2), { what: "the second about box" });
    assert.ok(app.running());
  });

  it('"Einstellungen" prints its line at every click and nothing else happens', async () => {
    const before = app.stdout();
    await keysToMainWindow(...menu.settings);
    await waitFor(() => app.stdout().endsWith(settingsLine), { what: "the settings line" });
    await keysToMainWindow(...menu.settings);
    await waitFor(() => app.stdout().endsWith(settingsLine + settingsLine), { what: "the second settings line" });
    assert.equal(app.stdout().slice(before.length), settingsLine + settingsLine);
    assert.ok(app.running());
    assert.deepEqual(await windowsByTitle("Über Corvela"), []);
  });

  it('"Beenden" ends the program with exit code 0, also while an about box is open', async () => {
    await keysToMainWindow(...menu.info);
    await waitFor(() => windowsByTitle("Über Corvela").then((ids) => ids.length === 1), { what: "the about box" });
    await keysToMainWindow(...menu.quit);
    assert.deepEqual(await app.exited, { code: 0, signal: null });
  });

  it("closing window main ends the program with exit code 0", async () => {
    await closeWindow("Corvela");
    assert.deepEqual(await app.exited, { code: 0, signal: null });
  });
});

describe("the native menu bar under the pointer", () => {
  let home;
  let bus;
  let app;

  before(async () => {
    home = freshHome();
    bus = await accessibilityBus();
    app = launch({ env: { ...home.env, ...bus.env } });
    await waitFor(() => windowsByTitle("Corvela").then((ids) => ids.length === 1), { what: "window main" });
    await waitFor(() => app.stdout().includes("✅ DB initialisiert"), { what: "the database step", timeout: 20000 });
  });

  after(async () => {
    await app?.stop();
    bus?.stop();
    home?.remove();
  });

  // The middle of a shown menu item of window main, by its text.
  async function itemCentre(text) {
    const item = await waitFor(
      async () => {
        const main = (await bus.windows()).find((w) => w.role === "frame" && w.name === "Corvela");
        const found = main?.widgets.find((w) => (w.role === "menu item" || w.role === "menu") && w.name === text);
        return found && found.width > 1 && found.x >= 0 && found;
      },
      { what: `menu item "${text}"`, timeout: 20000 },
    );
    return { x: item.x + Math.floor(item.width / 2), y: item.y + Math.floor(item.height / 2) };
  }

  // One press and release of the first button, `holdMs` apart, as a hand clicks.
  async function click({ x, y }, holdMs) {
    await run("xdotool", ["mousemove", String(x), String(y)]);
    await sleep(300);
    await run("xdotool", ["mousedown", "1"]);
    await sleep(holdMs);
    await run("xdotool", ["mouseup", "1"]);
  }

  const aboutBoxes = () => windowsByTitle("Über Corvela");

  it('one click on "?" puts up exactly one about box, at a quick and at a slow click', async () => {
    const question = await itemCentre("?");
    for (const holdMs of [80, 150, 700]) {
      await click(question, holdMs);
      await waitFor(() => aboutBoxes().then((ids) => ids.length >= 1), { what: `the about box (${holdMs} ms click)` });
      await sleep(1000);
      assert.equal((await aboutBoxes()).length, 1, `${holdMs} ms click`);
      // The box stands over the bar (no window manager places it): closed before the next click.
      await closeWindow("Über Corvela");
      await waitFor(() => aboutBoxes().then((ids) => ids.length === 0), { what: "the about box to close" });
    }
    assert.ok(app.running());
  });

  it('"Datei" still opens its drop-down on a click, and "Einstellungen" in it acts once', async () => {
    const before = app.stdout();
    await click(await itemCentre("Datei"), 100);
    await click(await itemCentre("Einstellungen"), 100);
    await waitFor(() => app.stdout().endsWith(settingsLine), { what: "the settings line" });
    await sleep(500);
    assert.equal(app.stdout().slice(before.length), settingsLine);
    assert.deepEqual(await aboutBoxes(), []);
  });
});
