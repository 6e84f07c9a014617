// settings.json damaged or of the wrong shape before the program starts: the material page reads it,
// alerts where it cannot, shows its columns and writes its own eight keys back.
import assert from "node:assert/strict";
import { lstatSync, mkdirSync, readFileSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { describe, it } from "node:test";

import {
  answerDialog,
  freshHome,
  openPage,
  recordReports,
  reports,
  startSession,
  waitFor,
  waitForPage,
  windowsByTitle,
} from "../lib/harness.js";

const pageKeys = ["label", "manufacturer", "type", "color_name", "weight_remaining", "stock_total", "location", "actions"];
const headerOf = {
  label: "Spulen-Label",
  manufacturer: "Hersteller",
  type: "Material",
  color_name: "Farbe",
  weight_remaining: "Aktuell offen",
  stock_total: "Lager",
  location: "Ort",
  actions: "",
};
const allShown = Object.fromEntries(pageKeys.map((key) => [key, true]));
const parseFailure = "SETTINGS ERROR: {}";

const wellFormed = JSON.stringify({ tables: { material: { visibleColumns: { label: false, location: false } } } }, null, 2);
const bytes = (...parts) => Buffer.concat(parts.map((part) => Buffer.from(part)));

// `columns`: the visibility the page shows and writes back; `alerts`: the boxes the load raises.
const cases = [
  { name: "a file cut inside a key", content: wellFormed.slice(0, wellFormed.indexOf('"location"') + 5), alerts: [parseFailure], columns: allShown },
  { name: "a file cut after a whole member", content: wellFormed.slice(0, wellFormed.indexOf('"location"')), alerts: [parseFailure], columns: allShown },
  { name: "a file cut before its last brace", content: wellFormed.slice(0, -1), alerts: [parseFailure], columns: allShown },
  { name: "garbage with invalid UTF-8 and a NUL", content: bytes([0xff, 0xfe, 0x00, 0x7b, 0xc3, 0x28, 0x80, 0x0a]), alerts: [parseFailure], columns: allShown },
  { name: "a lone NUL byte", content: bytes([0x00]), alerts: [parseFailure], columns: allShown },
  { name: "an empty file", content: "", alerts: [parseFailure], columns: allShown },
  { name: "the JSON null", content: "null", alerts: [parseFailure], columns: allShown },
  { name: "an array holding a settings document", content: `[${wellFormed}]`, alerts: [], columns: allShown },
  { name: "a number", content: "42", alerts: [], columns: allShown },
  { name: "a text", content: '"label"', alerts: [], columns: allShown },
  {
    name: "levels of the wrong kind",
    content: '{"tables":{"material":{"visibleColumns":["label",false]}},"theme":"dark"}',
    alerts: [],
    columns: allShown,
  },
  { name: "tables that is null", content: '{"tables":null}', alerts: [], columns: allShown },
  {
    name: "a column map with odd values",
    content: JSON.stringify({
      tables: {
        material: {
          visibleColumns: {
            location: [],
            label: 0,
            manufacturer: "nein",
            type: null,
            color_name: false,
            weight_remaining: { hidden: true },
            extra: false,
            actions: "false",
          },
        },
      },
    }),
    alerts: [],
    columns: {
      label: 0,
      manufacturer: "nein",
      type: null,
      color_name: false,
      weight_remaining: { hidden: true },
      stock_total: true,
      location: [],
      actions: "false",
    },
  },
  {
    name: "a byte-order mark and invalid UTF-8 inside a key",
    content: bytes([0xef, 0xbb, 0xbf], '{"tables":{"material":{"visibleColumns":{"', [0xff, 0xc3], '":false,"label":false}}}}'),
    alerts: [],
    columns: { ...allShown, label: false },
  },
];

function settingsFile(home) {
  return join(home.dataDir, "settings.json");
}

// Starts the program on a home that `prepare` has laid out, opens the material page with the page's
// reports recorded, and hands the session to `body`.
async function visitMaterialPage(prepare, body) {
  const home = freshHome();
  prepare(home);
  const session = await startSession({ env: home.env });
  try {
    const { browser } = session;
    await waitForPage(browser);
    await recordReports(browser);
    await openPage(browser, "Material");
    await body(browser, home);
  } finally {
    await session.close();
    home.remove();
  }
}

async function shownHeaders(browser) {
  return browser.execute(() =>
    [...document.querySelectorAll(".spool-table thead th")].map((th) => th.textContent.replace(/[▲▼⇅]/g, "").trim()),
  );
}

const expectedHeaders = (columns) => ["", ...pageKeys.filter((key) => columns[key] !== false).map((key) => headerOf[key])];

// The page's document: its eight keys in column order, two-space indentation, no final line end.
const pageDocument = (columns) =>
  JSON.stringify({ tables: { material: { visibleColumns: Object.fromEntries(pageKeys.map((k) => [k, columns[k]])) } } }, null, 2);

async function tickLocation(browser) {
  await (await browser.$("button=👁 Ansicht")).click();
  await (await browser.$("label=Lagerort").$("input")).click();
}

async function answerAlerts(count) {
  await waitFor(() => windowsByTitle("Corvela").then((ids) => ids.length === 1 + count), {
    what: `${count} message box(es) beside window main`,
  });
  for (let i = 0; i < count; i++) await answerDialog("Corvela");
}

describe("a damaged or odd settings.json at start", () => {
  for (const { name, content, alerts, columns } of cases) {
    it(name, async () => {
      const prepare = (home) => {
        mkdirSync(home.dataDir, { recursive: true });
        writeFileSync(settingsFile(home), content);
      };
      await visitMaterialPage(prepare, async (browser, home) => {
        const written = await waitFor(
          () => {
            const text = readFileSync(settingsFile(home), "utf8");
            return text === pageDocument(columns) && text;
          },
          { what: "settings.json rewritten with the page's keys" },
        );
        assert.ok(!written.endsWith("\n"));
        assert.deepEqual(Object.keys(JSON.parse(written).tables.material.visibleColumns), pageKeys);

        await answerAlerts(alerts.length);
        const seen = await reports(browser);
        assert.deepEqual(seen.alerts, alerts);
        assert.deepEqual(seen.console, alerts.map(() => "Fehler beim Laden der Einstellungen:"));
        assert.deepEqual(await shownHeaders(browser), expectedHeaders(columns));
        await (await browser.$("td*=Keine Spulen vorhanden.")).waitForDisplayed();

        // The page still works: a tick flips its column and is written at once.
        await tickLocation(browser);
        const toggled = { ...columns, location: !columns.location };
        await waitFor(() => readFileSync(settingsFile(home), "utf8") === pageDocument(toggled), {
          what: "the ticked column in settings.json",
        });
        await waitFor(async () => JSON.stringify(await shownHeaders(browser)) === JSON.stringify(expectedHeaders(toggled)), {
          what: "the table after the tick",
        });
        assert.deepEqual((await reports(browser)).alerts, alerts);
      });
    });
  }

  it("a folder in place of the file: the read and every write alert with the file service's text", async () => {
    const prepare = (home) => mkdirSync(settingsFile(home), { recursive: true });
    await visitMaterialPage(prepare, async (browser, home) => {
      const seen = await waitFor(() => reports(browser).then((r) => r.alerts.length >= 2 && r), { what: "two alerts" });
      await answerAlerts(2);
      const failed = (step) => `failed to ${step} file at path: ${settingsFile(home)} with error: Is a directory (os error 21)`;
      const alertOf = (step) => `SETTINGS ERROR: ${JSON.stringify(failed(step))}`;
      assert.deepEqual(seen.alerts, [alertOf("read"), alertOf("write")]);
      assert.deepEqual(seen.console, ["Fehler beim Laden der Einstellungen:", "Fehler beim Speichern der Einstellungen:"]);
      assert.deepEqual(await shownHeaders(browser), expectedHeaders(allShown));

      await tickLocation(browser);
      await waitFor(async () => !(await shownHeaders(browser)).includes("Ort"), { what: "the table without Ort" });
      const third = await waitFor(() => reports(browser).then((r) => r.alerts[2]), { what: "the tick's alert" });
      assert.equal(third, alertOf("write"));
      await answerAlerts(1);
      assert.ok(lstatSync(settingsFile(home)).isDirectory());
    });
  });
});
