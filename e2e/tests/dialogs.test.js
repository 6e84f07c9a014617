import assert from "node:assert/strict";
import { after, before, describe, it } from "node:test";

import { accessibilityBus, messageBoxButtons } from "../lib/accessible.js";
import { answerDialog, freshHome, invoke, openPage, sleep, startSession, waitFor, waitForPage, windowsByTitle } from "../lib/harness.js";
import { spoolRecord } from "../lib/spool_record.js";

describe("the page's alert and confirm", () => {
  let home;
  let session;

  before(async () => {
    home = freshHome();
    session = await startSession({ env: home.env });
  });

  after(async () => {
    await session?.close();
    home?.remove();
  });

  it("alert returns before its box is closed, and two calls put up two boxes", async () => {
    const returned = await session.browser.execute(() => {
      const results = [window.alert("Erste Meldung"), window.alert("Zweite Meldung")];
      return results.every((r) => r === undefined);
    });
    assert.ok(returned);
    const boxes = await waitFor(() => windowsByTitle("Corvela").then((ids) => ids.length >= 3 && ids), {
      what: "two message boxes beside window main",
    });
    assert.equal(boxes.length, 3);
    await answerDialog("Corvela");
    await answerDialog("Corvela");
    assert.equal((await windowsByTitle("Corvela")).length, 1);
  });

  it("confirm returns a promise at once; awaiting it yields the answer", async () => {
    const { browser } = session;
    for (const [key, expected] of [
      ["Return", true],
      ["Escape", false],
    ]) {
      const kind = await browser.execute(() => {
        window.__answer = undefined;
        const pending = window.confirm("Wirklich?");
        pending.then((answer) => (window.__answer = answer));
        return pending instanceof Promise ? "promise" : typeof pending;
      });
      assert.equal(kind, "promise");
      await waitFor(() => windowsByTitle("Corvela").then((ids) => ids.length === 2), { what: "the confirm box" });
      await answerDialog("Corvela", key);
      assert.equal(await waitFor(() => browser.execute(() => window.__answer !== undefined && String(window.__answer))), String(expected));
    }
  });
});


describe("the dialog service's own commands", () => {
  let home;
  let session;

  before(async () => {
    home = freshHome();
    session = await startSession({ env: home.env });
  });

  after(async () => {
    await session?.close();
    home?.remove();
  });

  it("message resolves once its box is closed; ask answers yes and no", async () => {
    const { browser } = session;
    const call = (cmd, args) =>
      browser.execute((cmd, args) => {
        window.__answer = undefined;
        window.__CORVELA_INTERNALS__.invoke(cmd, args).then(
          (value) => (window.__answer = { ok: value }),
          (error) => (window.__answer = { err: error }),
        );
      }, cmd, args);
    const answer = () => waitFor(() => browser.execute(() => window.__answer), { what: "the answer" });

    await call("plugin:dialog|message", { message: "Gespeichert.", title: "Hinweis", kind: "warning" });
    assert.equal(await browser.execute(() => window.__answer ?? "pending"), "pending");
    await answerDialog("Hinweis");
    assert.deepEqual(await answer(), { ok: "Ok" });

    await call("plugin:dialog|ask", { message: "Löschen?", title: "Frage", yesButtonLabel: "Ja", noButtonLabel: "Nein" });
    await answerDialog("Frage", "Return");
    assert.deepEqual(await answer(), { ok: true });
    await call("plugin:dialog|ask", { message: "Löschen?", title: "Frage" });
    await answerDialog("Frage", "Escape");
    assert.deepEqual(await answer(), { ok: false });

    await call("plugin:dialog|message", { message: "x", kind: "loud" });
    assert.deepEqual(await answer(), { err: 'invalid args `kind` for command `message`: unknown message kind "loud"' });
  });
});

const spool = spoolRecord({ manufacturer: "Bambu Lab", name_en: "PLA Basic" });

// The box's own buttons name themselves in the desktop's language; labels the page gives stay as given.
for (const { locale, confirm, question } of [
  { locale: "de_DE.UTF-8", confirm: ["Abbrechen", "OK"], question: ["Nein", "Ja"] },
  { locale: "C", confirm: ["Cancel", "OK"], question: ["No", "Yes"] },
]) {
  describe(`message box buttons under LANG=${locale}`, () => {
    let home;
    let bus;
    let session;

    before(async () => {
      home = freshHome();
      bus = await accessibilityBus();
      const language = { LANG: locale, LC_ALL: undefined, LC_MESSAGES: undefined, LANGUAGE: undefined };
      session = await startSession({ env: { ...home.env, ...bus.env, ...language } });
      await waitForPage(session.browser);
    });

    after(async () => {
      await session?.close();
      bus?.stop();
      home?.remove();
    });

    // Waits for the one box with that title and reads its buttons, left to right.
    async function buttonsOf(title) {
      await waitFor(() => windowsByTitle(title).then((ids) => ids.length === (title === "Corvela" ? 2 : 1)), {
        what: `the box "${title}"`,
      });
      return waitFor(async () => (await messageBoxButtons(bus)).findLast((labels) => labels.length > 0), {
        what: "the box's buttons",
        timeout: 20000,
      });
    }

    it("the delete question of the material page and a confirm; the answers are as before", async () => {
      const { browser } = session;
      assert.ok("ok" in (await invoke(browser, "save_spool", { spool })));
      await openPage(browser, "Material");
      const row = await browser.$("tr*=PLA Basic");
      await row.waitForExist();
      await (await row.$("td.cell-label")).moveTo();
      await sleep(400);
      await (await row.$("button=🗑")).click();
      assert.deepEqual(await buttonsOf("Spule löschen"), question);
      await answerDialog("Spule löschen", "Escape");
      await sleep(300);
      assert.equal((await invoke(browser, "get_spools", {})).ok.length, 1, "no keeps the spool");

      for (const [key, expected] of [
        ["Return", true],
        ["Escape", false],
      ]) {
        await browser.execute(() => {
          window.__answer = undefined;
          window.confirm("Möchtest du diese Vorlage wirklich löschen?").then((answer) => (window.__answer = answer));
        });
        assert.deepEqual(await buttonsOf("Corvela"), confirm);
        await answerDialog("Corvela", key);
        assert.equal(await waitFor(() => browser.execute(() => window.__answer !== undefined && String(window.__answer))), String(expected));
      }
    });

    it("labels the page gives stay exactly as given", async () => {
      const { browser } = session;
      for (const [args, labels] of [
        [{ title: "Eigene", okButtonLabel: "Verstanden" }, ["Verstanden"]],
        [{ title: "Eigene", buttons: { OkCancelCustom: ["Behalten", "Verwerfen"] } }, ["Verwerfen", "Behalten"]],
      ]) {
        await browser.execute((args) => {
          window.__CORVELA_INTERNALS__.invoke("plugin:dialog|message", { message: "Text", ...args });
        }, args);
        assert.deepEqual(await buttonsOf("Eigene"), labels);
        await answerDialog("Eigene", "Escape");
      }
    });
  });
}
