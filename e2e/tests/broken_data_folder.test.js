import assert from "node:assert/strict";
import { mkdirSync, writeFileSync } from "node:fs";
import { dirname } from "node:path";
import { after, before, describe, it } from "node:test";

import { answerDialog, freshHome, keysToMainWindow, menu, startSession, waitFor, windowsByTitle } from "../lib/harness.js";

describe("a data folder that cannot hold the database", () => {
  let home;
  let session;

  before(async () => {
    home = freshHome();
    // A plain file where the folder should be: nothing can be created below it.
    mkdirSync(dirname(home.dataDir), { recursive: true });
    writeFileSync(home.dataDir, "not a folder");
    session = await startSession({ env: home.env });
  });

  after(async () => {
    await session?.close();
    home?.remove();
  });

  it("prints the initialisation error once and still shows the page and the menu bar", async () => {
    const { browser } = session;
    await waitFor(() => browser.execute(() => document.getElementById("root")?.childElementCount > 0), { what: "the page" });
    await waitFor(() => session.stderr().includes("Fehler beim Initialisieren der Datenbank: "), { what: "the error line" });
    const errors = session.stderr().split("\n").filter((line) => line.startsWith("Fehler beim Initialisieren der Datenbank: "));
    assert.equal(errors.length, 1, session.stderr());
    // The dashboard cannot load the spools either and says so in a box under the program's name.
    await waitFor(() => windowsByTitle("Corvela").then((ids) => ids.length === 2), { what: "the dashboard's alert" });
    await answerDialog("Corvela");
    await keysToMainWindow(...menu.info);
    await waitFor(() => windowsByTitle("Über Corvela").then((ids) => ids.length === 1), { what: "the about box" });
  });
});
