import { fakeShell } from "./fakeShell.js";
import { fakeSettingsFile } from "./fakeSettingsFile.js";

// The commands the material page calls, over an in-memory spool table and settings file.
// `overrides` replaces single commands, for instance with a failure.
export function fakeMaterialBackend({ spools = [], settings = null, askAnswer = true, overrides = {} } = {}) {
  const backend = { spools: spools.map((record) => ({ ...record })), file: fakeSettingsFile(settings) };
  let nextId = 1 + Math.max(0, ...backend.spools.map((record) => record.id ?? 0));
  backend.invoke = fakeShell({
    ...backend.file.commands,
    get_spools: () => backend.spools.map((record) => ({ ...record })),
    save_spool: ({ spool }) => {
      const saved = { ...spool, id: spool.id || nextId++ };
      const index = backend.spools.findIndex((record) => record.id === saved.id);
      if (index >= 0) backend.spools[index] = saved;
      else backend.spools.push(saved);
      return saved;
    },
    delete_spool: ({ id }) => {
      backend.spools = backend.spools.filter((record) => record.id !== id);
      return null;
    },
    "plugin:dialog|ask": () => askAnswer,
    ...overrides,
  });
  return backend;
}

export function makeSpool(fields) {
  return {
    manufacturer: "Maker",
    name_en: "",
    name_de: null,
    type: "PLA",
    color: "#000000",
    color_name_en: "Black",
    color_name_de: "Schwarz",
    color_code: null,
    colors: [],
    diameter: 1.75,
    weight_total: 1000,
    weight_empty: 250,
    weight_remaining: 1000,
    location: "",
    in_stock_spools: 1,
    in_stock_refills: 0,
    price: null,
    purchase_date: null,
    ...fields,
  };
}

// The form the spool dialog hands back for a stored record, as it opens it for editing.
export function formOfSpool(spool, fields = {}) {
  return {
    id: spool.id,
    manufacturer: spool.manufacturer,
    material: spool.type,
    label: spool.name_en,
    color_name_en: spool.color_name_en,
    color_name_de: spool.color_name_de,
    color_code: spool.color_code ?? "",
    color: spool.color,
    colors: spool.colors,
    diameter: spool.diameter,
    empty_weight: spool.weight_empty,
    initial_weight: spool.weight_total,
    location: spool.location,
    price: spool.price ?? 0,
    purchase_date: spool.purchase_date ?? "2026-01-31",
    is_refill: spool.in_stock_refills > 0,
    ...fields,
  };
}
