// The file-system commands that the settings module uses, over one in-memory settings.json.
// `text` is the file's content, or null while it does not exist; `writes` collects every written text.
export function fakeSettingsFile(text = null) {
  const file = { text, writes: [], folderMade: false };
  file.commands = {
    "plugin:fs|exists": () => file.text !== null,
    "plugin:fs|mkdir": () => {
      file.folderMade = true;
      return null;
    },
    "plugin:fs|read_text_file": () => Array.from(new TextEncoder().encode(file.text)),
    "plugin:fs|write_text_file": (body, options) => {
      if (decodeURIComponent(options.headers.path) !== "settings.json") throw "unexpected path";
      file.text = new TextDecoder().decode(body);
      file.writes.push(file.text);
      return null;
    },
  };
  return file;
}
