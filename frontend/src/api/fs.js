import { invoke } from "./ipc.js";

export const BaseDirectory = Object.freeze({
  Audio: 1,
  Cache: 2,
  Config: 3,
  Data: 4,
  LocalData: 5,
  Document: 6,
  Download: 7,
  Picture: 8,
  Public: 9,
  Video: 10,
  Resource: 11,
  Temp: 12,
  AppConfig: 13,
  AppData: 14,
  AppLocalData: 15,
  AppCache: 16,
  AppLog: 17,
  Desktop: 18,
  Executable: 19,
  Font: 20,
  Home: 21,
  Runtime: 22,
  Template: 23,
});

function pathArg(path) {
  if (path instanceof URL) {
    if (path.protocol !== "file:") throw new TypeError("Must be a file URL.");
    return path.toString();
  }
  return path;
}

export async function mkdir(path, options) {
  return invoke("plugin:fs|mkdir", { path: pathArg(path), options });
}

export async function readTextFile(path, options) {
  const bytes = await invoke("plugin:fs|read_text_file", { path: pathArg(path), options });
  return new TextDecoder().decode(bytes instanceof ArrayBuffer ? bytes : new Uint8Array(bytes));
}

// The text goes as the raw body, so path and options ride along as request headers.
export async function writeTextFile(path, data, options) {
  const headers = { path: encodeURIComponent(pathArg(path)), options: JSON.stringify(options) };
  return invoke("plugin:fs|write_text_file", new TextEncoder().encode(data), { headers });
}

export async function exists(path, options) {
  return invoke("plugin:fs|exists", { path: pathArg(path), options });
}
