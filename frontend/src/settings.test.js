import { describe, expect, it, vi } from "vitest";
import { defaultSettings, loadSettings, mergeSettings, saveSettings } from "./settings.js";
import { callsOf, fakeShell } from "./testing/fakeShell.js";
import { fakeSettingsFile } from "./testing/fakeSettingsFile.js";

const defaultColumns = defaultSettings.tables.material.visibleColumns;

function columnsOf(settings) {
  return settings.tables.material.visibleColumns;
}

describe("mergeSettings", () => {
  it.each([
    ["an empty document", {}, defaultColumns],
    ["a changed default key", { tables: { material: { visibleColumns: { type: false } } } }, { ...defaultColumns, type: false }],
    [
      "further keys after the defaults",
      { tables: { material: { visibleColumns: { label: false, manufacturer: 0 } } } },
      { ...defaultColumns, manufacturer: 0, label: false },
    ],
    ["a document without visibleColumns", { tables: { material: { sort: "x" } } }, defaultColumns],
    ["a level that is not an object", { tables: { material: 5 } }, defaultColumns],
  ])("%s", (_name, document, columns) => {
    const merged = mergeSettings(document);
    expect(columnsOf(merged)).toEqual(columns);
    expect(Object.keys(columnsOf(merged))).toEqual(Object.keys(columns));
  });

  it("keeps the document's other members on every level", () => {
    const merged = mergeSettings({ theme: "dark", tables: { spools: 1, material: { width: 3 } } });
    expect(merged.theme).toBe("dark");
    expect(merged.tables.spools).toBe(1);
    expect(merged.tables.material.width).toBe(3);
    expect(Object.keys(merged)).toEqual(["tables", "theme"]);
  });

  it("does not change the defaults", () => {
    mergeSettings({ tables: { material: { visibleColumns: { type: false } } } });
    expect(defaultColumns.type).toBe(true);
  });
});

describe("loadSettings", () => {
  it("creates the folder and writes the defaults when the file is missing", async () => {
    const file = fakeSettingsFile();
    const invoke = fakeShell(file.commands);
    await expect(loadSettings()).resolves.toEqual(defaultSettings);
    expect(callsOf(invoke, "plugin:fs|mkdir")).toEqual([{ path: "", options: { baseDir: 15, recursive: true } }]);
    expect(file.writes).toEqual([JSON.stringify(defaultSettings, null, 2)]);
    expect(file.text.endsWith("}")).toBe(true);
    expect(file.text).toContain('\n  "tables": {\n    "material": {');
  });

  it("writes the defaults even when the folder cannot be made", async () => {
    const file = fakeSettingsFile();
    fakeShell({ ...file.commands, "plugin:fs|mkdir": () => Promise.reject("folder exists") });
    const alert = vi.spyOn(window, "alert").mockImplementation(() => {});
    await loadSettings();
    expect(file.writes).toHaveLength(1);
    expect(alert).not.toHaveBeenCalled();
  });

  it("merges an existing file over the defaults", async () => {
    const file = fakeSettingsFile('{"tables":{"material":{"visibleColumns":{"label":false}}}}');
    fakeShell(file.commands);
    const settings = await loadSettings();
    expect(columnsOf(settings)).toEqual({ ...defaultColumns, label: false });
    expect(file.writes).toEqual([]);
  });

  it.each([
    ["text that is not JSON", "{not json"],
    ["a null document", "null"],
  ])("alerts and answers the defaults for %s", async (_name, content) => {
    const file = fakeSettingsFile(content);
    fakeShell(file.commands);
    const alert = vi.spyOn(window, "alert").mockImplementation(() => {});
    const consoleError = vi.spyOn(console, "error").mockImplementation(() => {});
    await expect(loadSettings()).resolves.toEqual(defaultSettings);
    expect(alert).toHaveBeenCalledTimes(1);
    expect(alert.mock.calls[0][0]).toMatch(/^SETTINGS ERROR: /);
    expect(consoleError.mock.calls[0][0]).toBe("Fehler beim Laden der Einstellungen:");
  });

  it.each([
    ["the existence test", "plugin:fs|exists", null],
    ["the first write", "plugin:fs|write_text_file", null],
    ["reading", "plugin:fs|read_text_file", "{}"],
  ])("puts a failure of %s into the alert as JSON text", async (_name, command, content) => {
    const file = fakeSettingsFile(content);
    fakeShell({ ...file.commands, [command]: () => Promise.reject("forbidden path") });
    const alert = vi.spyOn(window, "alert").mockImplementation(() => {});
    vi.spyOn(console, "error").mockImplementation(() => {});
    await expect(loadSettings()).resolves.toEqual(defaultSettings);
    expect(alert).toHaveBeenCalledWith('SETTINGS ERROR: "forbidden path"');
  });
});

describe("saveSettings", () => {
  it("replaces the file with two-space JSON and no final line end", async () => {
    const file = fakeSettingsFile("old content");
    fakeShell(file.commands);
    await saveSettings({ tables: { material: { visibleColumns: { label: true } } } });
    expect(file.text).toBe(
      '{\n  "tables": {\n    "material": {\n      "visibleColumns": {\n        "label": true\n      }\n    }\n  }\n}',
    );
  });

  it("alerts and logs a failed write without throwing", async () => {
    fakeShell({ "plugin:fs|write_text_file": () => Promise.reject("disk full") });
    const alert = vi.spyOn(window, "alert").mockImplementation(() => {});
    const consoleError = vi.spyOn(console, "error").mockImplementation(() => {});
    await expect(saveSettings(defaultSettings)).resolves.toBeUndefined();
    expect(alert).toHaveBeenCalledWith('SETTINGS ERROR: "disk full"');
    expect(consoleError).toHaveBeenCalledWith("Fehler beim Speichern der Einstellungen:", "disk full");
  });
});
