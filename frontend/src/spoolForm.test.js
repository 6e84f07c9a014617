import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import {
  applyTemplate,
  dropAnsweredItems,
  emptySpoolForm,
  formFromSpool,
  localDate,
  missingTemplateFields,
  templateFromForm,
} from "./spoolForm.js";
import { templateItem } from "./testing/templateItem.js";

const allItems = [
  "Hersteller",
  "Material",
  "Farbname (Englisch oder Deutsch)",
  "Durchmesser (Spezifikationen)",
  "Füllgewicht (Spezifikationen)",
];

describe("the calendar day of the form", () => {
  const savedTz = process.env.TZ;
  beforeEach(() => {
    process.env.TZ = "Asia/Tokyo";
    vi.useFakeTimers();
  });
  afterEach(() => {
    vi.useRealTimers();
    process.env.TZ = savedTz;
  });

  it("is the local date, which east of UTC is already the next day shortly after midnight", () => {
    vi.setSystemTime(new Date("2026-03-10T15:20:00Z")); // 00:20 on 11 March in Tokyo
    expect(localDate()).toBe("2026-03-11");
    expect(emptySpoolForm().purchase_date).toBe("2026-03-11");
  });

  it("is taken anew for every empty form", () => {
    vi.setSystemTime(new Date("2026-12-31T14:00:00Z"));
    const first = emptySpoolForm();
    vi.setSystemTime(new Date("2026-12-31T15:00:00Z"));
    expect([first.purchase_date, emptySpoolForm().purchase_date]).toEqual(["2026-12-31", "2027-01-01"]);
  });

  it("fills an edited spool that has none", () => {
    vi.setSystemTime(new Date("2026-03-10T15:20:00Z"));
    const spool = { type: "PLA", in_stock_refills: 0 };
    expect(formFromSpool({ ...spool, purchase_date: null }).purchase_date).toBe("2026-03-11");
    expect(formFromSpool({ ...spool, purchase_date: "" }).purchase_date).toBe("2026-03-11");
    expect(formFromSpool({ ...spool, purchase_date: "2025-01-02" }).purchase_date).toBe("2025-01-02");
  });
});

describe("formFromSpool", () => {
  const spool = {
    id: 7,
    manufacturer: "Bambu Lab",
    name_en: null,
    name_de: "Egal",
    type: "PETG",
    color: "#112233",
    color_name_en: "Blue",
    color_name_de: null,
    color_code: null,
    colors: null,
    diameter: 1.75,
    weight_total: 1000,
    weight_empty: 250,
    weight_remaining: 400,
    location: "Regal 2",
    in_stock_spools: 1,
    in_stock_refills: 0,
    price: null,
    purchase_date: "2025-05-06",
  };

  it("maps the record onto the form", () => {
    expect(formFromSpool(spool)).toEqual({
      id: 7,
      manufacturer: "Bambu Lab",
      material: "PETG",
      label: "",
      color_name_en: "Blue",
      color_name_de: "",
      color_code: "",
      color: "#112233",
      colors: [],
      diameter: 1.75,
      empty_weight: 250,
      initial_weight: 1000,
      location: "Regal 2",
      price: 0,
      purchase_date: "2025-05-06",
      is_refill: false,
    });
  });

  it.each([
    [{ in_stock_refills: 1 }, "is_refill", true],
    [{ in_stock_refills: 0, in_stock_spools: 3 }, "is_refill", false],
    [{ price: 0 }, "price", 0],
    [{ price: 19.99 }, "price", 19.99],
    [{ colors: ["#ff0000", "#00ff00"] }, "colors", ["#ff0000", "#00ff00"]],
  ])("%j gives %s = %j", (fields, key, value) => {
    expect(formFromSpool({ ...spool, ...fields })[key]).toEqual(value);
  });
});

describe("missingTemplateFields", () => {
  const filled = {
    ...emptySpoolForm(),
    manufacturer: "M",
    material: "PLA",
    color_name_en: "Black",
    diameter: 1.75,
    initial_weight: 1000,
  };

  it("reports all five items of the empty form in order", () => {
    expect(missingTemplateFields(emptySpoolForm())).toEqual(allItems);
  });

  it.each([
    [{}, []],
    [{ manufacturer: "  " }, ["Hersteller"]],
    [{ material: "\t" }, ["Material"]],
    [{ color_name_en: " ", color_name_de: "" }, ["Farbname (Englisch oder Deutsch)"]],
    [{ color_name_en: "", color_name_de: "Schwarz" }, []],
    [{ diameter: NaN }, ["Durchmesser (Spezifikationen)"]],
    [{ diameter: -1.75 }, ["Durchmesser (Spezifikationen)"]],
    [{ initial_weight: 0 }, ["Füllgewicht (Spezifikationen)"]],
    [{ initial_weight: NaN, diameter: 0 }, ["Durchmesser (Spezifikationen)", "Füllgewicht (Spezifikationen)"]],
  ])("%j reports %j", (fields, items) => {
    expect(missingTemplateFields({ ...filled, ...fields })).toEqual(items);
  });
});

describe("dropAnsweredItems", () => {
  const form = emptySpoolForm();
  it.each([
    ["manufacturer", "B", form, allItems.filter((i) => i !== "Hersteller")],
    ["manufacturer", " ", form, allItems.filter((i) => i !== "Hersteller")],
    ["manufacturer", "", form, allItems],
    ["material", "PLA", form, allItems.filter((i) => i !== "Material")],
    ["color_name_en", " ", form, allItems.filter((i) => !i.startsWith("Farbname"))],
    ["color_name_de", "", form, allItems],
    ["color_name_de", "", { ...form, color_name_en: "Black" }, allItems.filter((i) => !i.startsWith("Farbname"))],
    ["diameter", 1.75, form, allItems.filter((i) => !i.startsWith("Durchmesser"))],
    ["diameter", -1, form, allItems.filter((i) => !i.startsWith("Durchmesser"))],
    ["diameter", 0, form, allItems],
    ["diameter", NaN, form, allItems],
    ["initial_weight", 1000, form, allItems.filter((i) => !i.startsWith("Füllgewicht"))],
    ["empty_weight", 250, form, allItems],
    ["location", "Regal", form, allItems],
  ])("%s = %j", (field, value, before, after) => {
    expect(dropAnsweredItems(allItems, before, field, value)).toEqual(after);
  });
});

describe("templateFromForm", () => {
  it("sends the filament fields in order, untrimmed, with the material as product name", () => {
    const form = {
      ...emptySpoolForm(),
      manufacturer: " M ",
      material: "PLA ",
      color_name_en: "Black",
      color_code: "10101",
      colors: ["#000000", "#ffffff"],
      label: "Nicht senden",
      price: NaN,
    };
    const sent = JSON.parse(JSON.stringify(templateFromForm(form)));
    expect(Object.entries(sent)).toEqual([
      ["manufacturer", " M "],
      ["name", "PLA "],
      ["color_name_en", "Black"],
      ["color_name_de", ""],
      ["color", "#000000"],
      ["material", "PLA "],
      ["diameter", 0],
      ["empty_weight", 0],
      ["initial_weight", 0],
      ["price", null],
      ["is_system", false],
    ]);
  });
});

describe("applyTemplate", () => {
  const form = {
    ...emptySpoolForm(),
    id: 9,
    manufacturer: "Alt",
    color: "#123456",
    colors: ["#010101", "#020202"],
    color_code: "alt",
    label: "Meine Spule",
    location: "Regal 3",
    price: 24.5,
    purchase_date: "2024-02-03",
    is_refill: true,
  };
  const template = templateItem({ id: 3, colors: ["#ff0000"], price: 19.99 });
  const kept = { id: 9, label: "Meine Spule", location: "Regal 3", purchase_date: "2024-02-03", is_refill: true };

  it("takes the filament fields and keeps the spool's own", () => {
    expect(applyTemplate(form, template)).toEqual({
      ...kept,
      manufacturer: "Bambu Lab",
      material: "PLA",
      color_name_en: "Red",
      color_name_de: "Rot",
      color_code: "10200",
      color: "#ff0000",
      colors: ["#ff0000"],
      diameter: 1.75,
      empty_weight: 250,
      initial_weight: 1000,
      price: 19.99,
    });
  });

  it.each([
    [{ price: 0 }, { price: 24.5 }],
    [{ price: null }, { price: 24.5 }],
    [{ price: undefined }, { price: 24.5 }],
    [{ color: "" }, { color: "#123456" }],
    [{ color: "00AE42" }, { color: "#00AE42" }],
    [{ color: "FFFFFF" }, { color: "#FFFFFF" }],
    [{ colors: undefined }, { colors: [] }],
    [{ color_name_de: undefined, color_code: undefined }, { color_name_de: "", color_code: "" }],
  ])("%j leaves %j", (fields, expected) => {
    expect(applyTemplate(form, { ...template, ...fields })).toMatchObject({ ...kept, ...expected });
  });
});
