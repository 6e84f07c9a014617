import assert from "node:assert/strict";
import { after, before, describe, it } from "node:test";

import { answerDialog, freshHome, startSession, waitFor, windowsByTitle } from "../lib/harness.js";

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
