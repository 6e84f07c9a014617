// corvela.db locked by a second process for longer than the program's busy timeout: the engine's
// text answers the call, the page goes on, and the same call succeeds once the lock is gone.
import assert from "node:assert/strict";
import { spawn } from "node:child_process";
import { join } from "node:path";
import { after, before, describe, it } from "node:test";

import {
  answerDialog,
  freshHome,
  invoke,
  openPage,
  recordReports,
  reports,
  startSession,
  waitFor,
  waitForPage,
  waitGone,
  windowsByTitle,
} from "../lib/harness.js";
import { spoolRecord } from "../lib/spool_record.js";

const locked = "database is locked";

const template = {
  manufacturer: "Testwerk",
  name: "Matt",
  color_name_en: "Moss",
  color_name_de: "Moos",
  color: "#556b2f",
  material: "PLA",
  diameter: 1.75,
  empty_weight: 250,
  initial_weight: 1000,
};

// The sqlite3 shell as the other process: it takes the lock in a transaction of its own, adds the spool
// `label` there, and commits when released. Nothing ends it but `release` or the test's end.
async function holdLock(file, mode, label) {
  const child = spawn("sqlite3", ["-bail", file], { stdio: ["pipe", "pipe", "pipe"] });
  let out = "";
  let err = "";
  child.stdout.on("data", (chunk) => (out += chunk));
  child.stderr.on("data", (chunk) => (err += chunk));
  const exited = new Promise((done) => child.on("exit", done));
  child.stdin.write(
    ".timeout 5000\n" +
      `BEGIN ${mode};\n` +
      "INSERT INTO spools (manufacturer, name_en, material, color, color_name_en, color_name_de, colors, diameter," +
      " weight_total, weight_empty, weight_remaining, location, in_stock_spools, in_stock_refills)" +
      ` VALUES ('Fremdwerk', '${label}', 'ASA', '#123456', 'Blue', 'Blau', '', 1.75, 1000, 200, 500, 'Keller', 1, 0);\n` +
      "SELECT 'holding';\n",
  );
  await waitFor(() => out.includes("holding") || child.exitCode !== null, { what: "the other process's lock" });
  assert.ok(out.includes("holding"), `sqlite3 could not take the lock: ${err}`);
  return {
    async release() {
      child.stdin.end("COMMIT;\n");
      const code = await exited;
      assert.equal(code, 0, `sqlite3 could not commit: ${err}`);
    },
    kill: () => child.exitCode === null && child.kill("SIGKILL"),
  };
}

async function ok(browser, cmd, args) {
  const answer = await invoke(browser, cmd, args);
  assert.ok("ok" in answer, `${cmd}: ${JSON.stringify(answer)}`);
  return answer.ok;
}

const byName = (spools) => Object.fromEntries(spools.map((s) => [s.name_en, s]));

// Answers the page's `count`-th alert box and gives its text.
async function nextAlert(browser, count) {
  const { alerts } = await waitFor(() => reports(browser).then((r) => r.alerts.length >= count && r), {
    what: `alert ${count}`,
  });
  await waitFor(() => windowsByTitle("Corvela").then((ids) => ids.length === 2), { what: "the alert box" });
  await answerDialog("Corvela");
  return alerts[count - 1];
}

async function bodyRows(browser) {
  return browser.execute(() => [...document.querySelectorAll(".spool-table tbody tr:not(.empty-row, .spacer-row)")].length);
}

describe("corvela.db held by another process beyond the busy timeout", () => {
  let home;
  let session;
  let holder;
  let stored;

  before(async () => {
    home = freshHome();
    session = await startSession({ env: home.env });
    const { browser } = session;
    await waitForPage(browser);
    for (const name_en of ["Alpha", "Beta", "Gamma"]) await ok(browser, "save_spool", { spool: spoolRecord({ name_en }) });
    stored = await ok(browser, "get_spools");
    await recordReports(browser);
  });

  after(async () => {
    holder?.kill();
    await session?.close();
    home?.remove();
  });

  const database = () => join(home.dataDir, "corvela.db");

  it("under a write lock reads go on, every write answers the engine's text, and each succeeds after the release", async () => {
    const { browser } = session;
    const [alpha, beta] = stored;
    const writes = [
      ["save_spool", { spool: spoolRecord({ name_en: "Delta" }) }],
      ["save_spool", { spool: { ...alpha, location: "Regal 9" } }],
      ["delete_spool", { id: beta.id }],
      ["save_custom_template", { template }],
    ];

    holder = await holdLock(database(), "IMMEDIATE", "Von nebenan");
    assert.deepEqual(await ok(browser, "get_spools"), stored);
    for (const [cmd, args] of writes) {
      assert.deepEqual(await invoke(browser, cmd, args), { err: locked }, cmd);
    }
    assert.deepEqual(await ok(browser, "get_spools"), stored, "nothing written, nothing lost");
    await holder.release();

    for (const [cmd, args] of writes) await ok(browser, cmd, args);
    const now = byName(await ok(browser, "get_spools"));
    assert.deepEqual(Object.keys(now).sort(), ["Alpha", "Delta", "Gamma", "Von nebenan"]);
    assert.deepEqual(now.Alpha, { ...alpha, location: "Regal 9" });
    assert.deepEqual(now.Gamma, stored[2]);
    assert.deepEqual(now.Delta, { ...spoolRecord({ name_en: "Delta" }), id: now.Delta.id, name_de: null, color_code: null, price: null, purchase_date: null });
    assert.equal(now["Von nebenan"].manufacturer, "Fremdwerk", "the other process's committed row");
    const templates = await ok(browser, "get_custom_templates");
    assert.equal(templates.filter((t) => t.name === "Matt" && t.color_name_de === "Moos" && !t.is_system).length, 1);
    stored = await ok(browser, "get_spools");
  });

  it("under an exclusive lock reads fail too: the material page alerts, stays usable and lists the spools after the release", async () => {
    const { browser } = session;
    holder = await holdLock(database(), "EXCLUSIVE", "Exklusiv");
    for (const cmd of ["get_spools", "get_custom_templates"]) {
      assert.deepEqual(await invoke(browser, cmd, {}), { err: locked }, cmd);
    }

    await openPage(browser, "Material");
    assert.equal(await nextAlert(browser, 1), `Fehler beim Laden der Daten: ${JSON.stringify(locked)}`);
    await (await browser.$("td*=Keine Spulen vorhanden.")).waitForDisplayed();
    // The page still answers its controls while the lock is held.
    await (await browser.$("button=◫ Gruppieren")).click();
    await (await browser.$("button=☰ Liste")).click();
    assert.equal(typeof (await ok(browser, "greet", { name: "Corvela" })), "string");

    await holder.release();
    await openPage(browser, "Übersicht");
    await openPage(browser, "Material");
    const expected = stored.length + 1;
    await waitFor(() => bodyRows(browser).then((n) => n === expected), { what: `${expected} rows` });
    assert.equal((await reports(browser)).alerts.length, 1);
    stored = await ok(browser, "get_spools");
  });

  it("a save from the spool dialog while locked alerts and keeps the dialog; the same save succeeds after the release", async () => {
    const { browser } = session;
    holder = await holdLock(database(), "IMMEDIATE", "Neben dem Dialog");
    await (await browser.$("button=+ Neue Spule")).click();
    const dialog = await browser.$(".modal-container");
    await dialog.waitForExist();
    for (const [name, value] of [["manufacturer", "Dialogwerk"], ["material", "PETG"], ["label", "Aus dem Dialog"]]) {
      await (await browser.$(`.modal-container input[name="${name}"]`)).setValue(value);
    }
    const save = await dialog.$("button=Speichern");
    await save.click();
    assert.equal(await nextAlert(browser, 2), `Fehler beim Speichern: ${JSON.stringify(locked)}`);
    assert.ok(await dialog.isExisting(), "the dialog stays open");
    assert.equal(await (await browser.$('.modal-container input[name="label"]')).getValue(), "Aus dem Dialog");

    await holder.release();
    await save.click();
    await waitGone(() => browser.$(".modal-container"), "the dialog to close");
    await (await browser.$("td*=Aus dem Dialog")).waitForDisplayed();
    const now = byName(await ok(browser, "get_spools"));
    assert.equal(now["Aus dem Dialog"].manufacturer, "Dialogwerk");
    for (const before of stored) assert.deepEqual(now[before.name_en], before);
    assert.equal(Object.keys(now).length, stored.length + 2);
    assert.equal(now["Neben dem Dialog"].manufacturer, "Fremdwerk");
  });

  it("while a statement waits for the lock the page's script runs on and the next call is answered right after it", async () => {
    const { browser } = session;
    holder = await holdLock(database(), "IMMEDIATE", "Neben dem Warten");
    const answers = await browser.executeAsync((record, done) => {
      const { invoke } = window.__CORVELA_INTERNALS__;
      const order = [];
      let ticks = 0;
      const timer = setInterval(() => ticks++, 20);
      const settle = (name) => (value) => {
        order.push({ name, value, ticks });
        if (order.length === 2) {
          clearInterval(timer);
          done(order);
        }
      };
      invoke("save_spool", { spool: record }).then(settle("save_spool"), settle("save_spool"));
      invoke("greet", { name: "Corvela" }).then(settle("greet"), settle("greet"));
    }, spoolRecord({ name_en: "Wartend" }));
    await holder.release();

    // The native side answers one call after another: greet waited behind the locked save.
    assert.deepEqual(answers.map(({ name }) => name), ["save_spool", "greet"]);
    assert.equal(answers[0].value, locked);
    assert.ok(answers[0].ticks > 0, "the page's timers ran while the native side waited");
    assert.equal(typeof answers[1].value, "string");
    assert.ok(!(await ok(browser, "get_spools")).some((s) => s.name_en === "Wartend"));
  });
});
