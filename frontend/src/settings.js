// The front end's own settings file, settings.json in the application-local data folder.
import { BaseDirectory, exists, mkdir, readTextFile, writeTextFile } from "./api/fs.js";
import { reportFailure } from "./errorText.js";

export const SETTINGS_FILE = "settings.json";

const fileOptions = { baseDir: BaseDirectory.AppLocalData };
const SETTINGS_ALERT = "SETTINGS ERROR: ";

export const defaultSettings = {
  tables: {
    material: {
      visibleColumns: {
        manufacturer: true,
        name_en: true,
        color: true,
        product_code: true,
        type: true,
        weight_remaining: true,
        stock_total: true,
        location: true,
        actions: true,
      },
    },
  },
};

// The levels that are merged rather than replaced, outermost first.
const mergedLevels = ["tables", "material", "visibleColumns"];

function isObject(value) {
  return typeof value === "object" && value !== null && !Array.isArray(value);
}

function mergeLevel(defaults, document, depth) {
  const own = isObject(document) ? document : {};
  if (depth === mergedLevels.length) return { ...defaults, ...own };
  const key = mergedLevels[depth];
  return { ...defaults, ...own, [key]: mergeLevel(defaults[key], own[key], depth + 1) };
}

// The parsed document laid over the defaults level by level; a level the document lacks is the default's.
export function mergeSettings(document) {
  if (document === null) throw new TypeError("Cannot read properties of null (reading 'tables')");
  return mergeLevel(defaultSettings, document, 0);
}

export function settingsText(settings) {
  return JSON.stringify(settings, null, 2);
}

export async function loadSettings() {
  try {
    if (!(await exists(SETTINGS_FILE, fileOptions))) {
      try {
        await mkdir("", { ...fileOptions, recursive: true });
      } catch {
        // The folder usually exists already; a real problem shows in the write below.
      }
      await writeTextFile(SETTINGS_FILE, settingsText(defaultSettings), fileOptions);
      return defaultSettings;
    }
    return mergeSettings(JSON.parse(await readTextFile(SETTINGS_FILE, fileOptions)));
  } catch (error) {
    reportFailure("Fehler beim Laden der Einstellungen:", SETTINGS_ALERT, error);
    return defaultSettings;
  }
}

export async function saveSettings(settings) {
  try {
    await writeTextFile(SETTINGS_FILE, settingsText(settings), fileOptions);
  } catch (error) {
    reportFailure("Fehler beim Speichern der Einstellungen:", SETTINGS_ALERT, error);
  }
}
