import { describe, expect, it } from "vitest";
import { fakeShell } from "../testing/fakeShell.js";
import { ask, message } from "./dialog.js";
import { BaseDirectory, exists, mkdir, readTextFile, writeTextFile } from "./fs.js";
import { invoke } from "./ipc.js";

const local = { baseDir: BaseDirectory.AppLocalData };

function answerAll(value) {
  return new Proxy({}, { has: () => true, get: () => value });
}

describe("call shapes at the IPC internals", () => {
  it.each([
    ["invoke without arguments", () => invoke("get_spools"), ["get_spools", {}, undefined]],
    ["invoke passes args and options through", () => invoke("x", { a: 1 }, { o: 2 }), ["x", { a: 1 }, { o: 2 }]],
    ["message with a title text", () => message("Hallo", "Titel"), ["plugin:dialog|message", { message: "Hallo", title: "Titel" }, undefined]],
    [
      "message with options",
      () => message(42, { title: "T", kind: "error", okLabel: "Gut" }),
      ["plugin:dialog|message", { message: "42", title: "T", kind: "error", okButtonLabel: "Gut" }, undefined],
    ],
    ["message buttons as text", () => message("m", { buttons: "OkCancel" }), ["plugin:dialog|message", { message: "m", buttons: "OkCancel" }, undefined]],
    [
      "message ok/cancel labels",
      () => message("m", { buttons: { ok: "Ja", cancel: "Nein" } }),
      ["plugin:dialog|message", { message: "m", buttons: { OkCancelCustom: ["Ja", "Nein"] } }, undefined],
    ],
    [
      "message yes/no/cancel labels",
      () => message("m", { buttons: { yes: "J", no: "N", cancel: "A" } }),
      ["plugin:dialog|message", { message: "m", buttons: { YesNoCancelCustom: ["J", "N", "A"] } }, undefined],
    ],
    ["message ok label alone", () => message("m", { buttons: { ok: "OK!" } }), ["plugin:dialog|message", { message: "m", buttons: { OkCustom: "OK!" } }, undefined]],
    [
      "ask maps its labels",
      () => ask("Löschen?", { title: "Spule löschen", kind: "warning", okLabel: "Ja", cancelLabel: "Nein" }),
      [
        "plugin:dialog|ask",
        { message: "Löschen?", title: "Spule löschen", kind: "warning", yesButtonLabel: "Ja", noButtonLabel: "Nein" },
        undefined,
      ],
    ],
    ["mkdir", () => mkdir("", { baseDir: 15, recursive: true }), ["plugin:fs|mkdir", { path: "", options: { baseDir: 15, recursive: true } }, undefined]],
    ["exists", () => exists("settings.json", local), ["plugin:fs|exists", { path: "settings.json", options: local }, undefined]],
    ["a file URL travels as text", () => exists(new URL("file:///tmp/a b"), local), ["plugin:fs|exists", { path: "file:///tmp/a%20b", options: local }, undefined]],
    ["readTextFile", () => readTextFile("settings.json", local), ["plugin:fs|read_text_file", { path: "settings.json", options: local }, undefined]],
  ])("%s", async (_, call, expected) => {
    const internals = fakeShell(answerAll([]));
    await call();
    expect(internals).toHaveBeenCalledTimes(1);
    expect(internals.mock.calls[0]).toEqual(expected);
  });

  it("writeTextFile sends UTF-8 bytes as the body and path and options as headers", async () => {
    const internals = fakeShell({ "plugin:fs|write_text_file": null });
    await writeTextFile("ordner/ä b.json", '{"ü":1}', local);
    const [cmd, body, options] = internals.mock.calls[0];
    expect(cmd).toBe("plugin:fs|write_text_file");
    expect(Object.prototype.toString.call(body)).toBe("[object Uint8Array]");
    expect(Array.from(body)).toEqual([0x7b, 0x22, 0xc3, 0xbc, 0x22, 0x3a, 0x31, 0x7d]);
    expect(options).toEqual({ headers: { path: "ordner%2F%C3%A4%20b.json", options: '{"baseDir":15}' } });
  });

  it.each([
    ["an array of byte values", [0x47, 0x72, 0xc3, 0xbc, 0xc3, 0x9f]],
    ["a byte array", Uint8Array.of(0x47, 0x72, 0xc3, 0xbc, 0xc3, 0x9f)],
    ["an array buffer", Uint8Array.of(0x47, 0x72, 0xc3, 0xbc, 0xc3, 0x9f).buffer],
  ])("readTextFile decodes %s as UTF-8", async (_, answer) => {
    fakeShell({ "plugin:fs|read_text_file": answer });
    await expect(readTextFile("settings.json", local)).resolves.toBe("Grüß");
  });

  it.each([
    ["mkdir", (url) => mkdir(url)],
    ["readTextFile", (url) => readTextFile(url)],
    ["writeTextFile", (url) => writeTextFile(url, "x")],
    ["exists", (url) => exists(url)],
  ])("%s refuses a URL that is not a file URL before sending", async (_, call) => {
    const internals = fakeShell(answerAll(null));
    await expect(call(new URL("https://example.org/settings.json"))).rejects.toThrow(new TypeError("Must be a file URL."));
    expect(internals).not.toHaveBeenCalled();
  });

  it("answers and refusals come back unchanged", async () => {
    fakeShell({ "plugin:dialog|ask": false, "plugin:fs|exists": true, create_manual_backup: () => { throw "Datei fehlt"; } });
    await expect(ask("?")).resolves.toBe(false);
    await expect(exists("settings.json", local)).resolves.toBe(true);
    await expect(invoke("create_manual_backup")).rejects.toBe("Datei fehlt");
  });

  it("BaseDirectory numbers its 23 folders from 1", () => {
    const names = "Audio Cache Config Data LocalData Document Download Picture Public Video Resource Temp AppConfig AppData AppLocalData AppCache AppLog Desktop Executable Font Home Runtime Template".split(" ");
    expect(Object.entries(BaseDirectory)).toEqual(names.map((name, i) => [name, i + 1]));
  });
});
