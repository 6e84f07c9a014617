import assert from "node:assert/strict";
import { existsSync, readdirSync } from "node:fs";
import { join } from "node:path";
import { after, before, describe, it } from "node:test";

import { freshHome, invoke, screenshot, sleep, startSession, waitFor } from "../lib/harness.js";
import { spoolRecord } from "../lib/spool_record.js";

// Sidebar label, the page's container, and a text of its own.
const pages = [
  ["Übersicht", ".dashboard-grid", "Bestand (Spulen)"],
  ["Material", ".material-page", "Materialverwaltung"],
  ["Drucke", ".prints-page", "Hier entsteht die Liste deiner aktuellen und geplanten Drucke."],
  ["Projekte", ".projects-page", "Hier entsteht die Projektverwaltung."],
  ["Protokoll", ".history-page", "Hier entsteht der Verlauf deiner Aktivitäten."],
  ["Einstellungen", ".settings-page", "Hier kannst du Corvela konfigurieren."],
];

const spool = (manufacturer, weight_remaining) =>
  spoolRecord({ manufacturer, name_en: "", color: "#000000", color_name_en: "Black", color_name_de: "Schwarz", weight_remaining });

const pageShows = (browser, selector, text) =>
  browser.execute(
    (selector, text) => {
      const page = document.querySelector(`.page-content > ${selector}`);
      return page !== null && page.textContent.includes(text);
    },
    selector,
    text,
  );
const hasNewMenu = (browser) =>
  browser.execute(() => [...document.querySelectorAll(".top-header button")].some((b) => b.textContent.startsWith("+ Neu")));

async function navigate(browser, label) {
  const item = await browser.$(`//li[contains(@class,"nav-item") and normalize-space()="${label}"]`);
  await item.click();
  await waitFor(async () => (await item.getAttribute("class")).includes("active"), { what: `page ${label}` });
}

async function dashboardCounts(browser) {
  return browser.execute(() => ({
    spools: document.querySelector(".big-number")?.textContent,
    nearlyEmpty: [...document.querySelectorAll(".card p")].map((p) => p.textContent).find((t) => t.startsWith("Davon")),
  }));
}

async function waitForCounts(browser, spools, nearlyEmpty) {
  const want = { spools: String(spools), nearlyEmpty: `Davon ${nearlyEmpty} fast leer` };
  await waitFor(async () => JSON.stringify(await dashboardCounts(browser)) === JSON.stringify(want), {
    what: `the counts ${spools}/${nearlyEmpty}`,
  });
}

async function openSession(env) {
  const session = await startSession({ env });
  await waitFor(() => session.browser.execute(() => document.querySelector(".app-shell") !== null), { what: "the first render" });
  return session;
}

describe("frame, dashboard and settings page", () => {
  let home;
  let session;

  before(async () => {
    home = freshHome();
    session = await openSession(home.env);
  });

  after(async () => {
    await session?.close();
    home?.remove();
  });

  it("reaches the six pages from the sidebar", async () => {
    const { browser } = session;
    const labels = await browser.execute(() => [...document.querySelectorAll(".nav-item")].map((li) => li.textContent));
    assert.deepEqual(labels, pages.map(([label]) => label));
    for (const [label, selector, text] of [...pages.slice(1), pages[0]]) {
      await navigate(browser, label);
      await waitFor(() => pageShows(browser, selector, text), { what: `the page ${label}` });
      assert.equal(await hasNewMenu(browser), [".dashboard-grid", ".prints-page", ".projects-page"].includes(selector), label);
    }
  });

  it("counts the spools saved through the bridge, nearly empty below 50 g", async () => {
    const { browser } = session;
    await waitForCounts(browser, 0, 0);
    for (const [maker, grams] of [["A", 49.9], ["B", 50], ["C", 800], ["D", 0]]) {
      const saved = await invoke(browser, "save_spool", { spool: spool(maker, grams) });
      assert.ok(saved.ok, JSON.stringify(saved));
    }
    await navigate(browser, "Drucke");
    await navigate(browser, "Übersicht");
    await waitForCounts(browser, 4, 2);
  });

  it("counts again after a new spool is saved from the top bar", async () => {
    const { browser } = session;
    await (await browser.$(".dropdown-container > button")).click();
    await (await browser.$("button=Neue Spule")).click();
    const field = async (placeholder) => browser.$(`input[placeholder="${placeholder}"]`);
    const maker = await field("z.B. Prusament");
    // Under Xvfb the webview paints only on demand, so the dialog's fade-in may not have run yet.
    await maker.waitForExist();
    assert.equal(await maker.getAttribute("autocomplete"), "new-password");
    assert.equal(await maker.getAttribute("spellcheck"), "false");
    await maker.setValue("Polymaker");
    await (await field("z.B. PLA")).setValue("PETG");
    await (await browser.$("button=Speichern")).click();
    // The new spool carries the form's filling weight of 0 g, so it is nearly empty too.
    await waitForCounts(browser, 5, 3);
    assert.equal(await browser.execute(() => document.querySelector(".modal-backdrop")), null);
  });

  it("shows the backups folder and makes a backup on request", async () => {
    const { browser } = session;
    const backups = join(home.dataDir, "backups");
    await navigate(browser, "Einstellungen");
    const path = await browser.$(".backup-path");
    await path.waitForDisplayed();
    assert.equal(await path.getText(), backups);

    await (await browser.$("button=Backup jetzt erstellen")).click();
    const status = await browser.$(".backup-status");
    await waitFor(async () => (await status.isExisting()) && (await status.getText()).startsWith("✅"), { what: "the backup" });
    const text = await status.getText();
    const [, name] = text.match(/^✅ Backup erstellt: (corvela_\d{4}-\d{2}-\d{2}_\d{6}\.db)$/) ?? [];
    assert.ok(name, text);
    assert.ok(existsSync(join(backups, name)), `${name} in ${readdirSync(backups)}`);
    assert.ok(await (await browser.$("button=Backup jetzt erstellen")).isEnabled());
  });
});

describe("the dashboard in both colour schemes", () => {
  for (const [scheme, env] of [["light", {}], ["dark", { GTK_THEME: "Adwaita:dark" }]]) {
    it(`looks right in the ${scheme} scheme`, async () => {
      const home = freshHome();
      const session = await openSession({ ...home.env, ...env });
      try {
        const { browser } = session;
        for (const [maker, grams] of [["Bambu Lab", 20], ["Prusament", 1000]]) {
          assert.ok((await invoke(browser, "save_spool", { spool: spool(maker, grams) })).ok);
        }
        await navigate(browser, "Drucke");
        await navigate(browser, "Übersicht");
        await waitForCounts(browser, 2, 1);
        const dark = await browser.execute(() => matchMedia("(prefers-color-scheme: dark)").matches);
        assert.equal(dark, scheme === "dark");
        const background = await browser.execute(() => getComputedStyle(document.querySelector(".card")).backgroundColor);
        assert.equal(background, scheme === "dark" ? "rgb(31, 41, 55)" : "rgb(255, 255, 255)");
        // The snapshot shows what the webview has painted: let it paint the page first.
        await browser.executeAsync((done) => requestAnimationFrame(() => requestAnimationFrame(done)));
        await sleep(500);
        await screenshot(browser, `dashboard-${scheme}`);
      } finally {
        await session.close();
        home.remove();
      }
    });
  }
});
