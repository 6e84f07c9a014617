import assert from "node:assert/strict";
import { afterEach, beforeEach, describe, it } from "node:test";

import { closeWindow, freshHome, keysToMainWindow, launch, menu, sleep, waitFor, windowsByTitle } from "../lib/harness.js";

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
