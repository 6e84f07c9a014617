// The spool dialog's form record and the rules that work on it without the DOM.

import { templateColor } from "./templateList.js";

// The user's calendar day, not the UTC one: shortly after local midnight east of UTC they differ.
export function localDate(now = new Date()) {
  const pad = (n) => String(n).padStart(2, "0");
  return `${String(now.getFullYear()).padStart(4, "0")}-${pad(now.getMonth() + 1)}-${pad(now.getDate())}`;
}

// A fresh form each time, dated at the moment it is asked for.
export function emptySpoolForm(now = new Date()) {
  return {
    manufacturer: "",
    material: "",
    label: "",
    color_name_en: "",
    color_name_de: "",
    color_code: "",
    color: "#000000",
    colors: [],
    diameter: 0,
    empty_weight: 0,
    initial_weight: 0,
    location: "",
    price: 0,
    purchase_date: localDate(now),
    is_refill: false,
  };
}

export function formFromSpool(spool, now = new Date()) {
  return {
    id: spool.id,
    manufacturer: spool.manufacturer,
    material: spool.type,
    label: spool.name_en ?? "",
    color_name_en: spool.color_name_en ?? "",
    color_name_de: spool.color_name_de ?? "",
    color_code: spool.color_code ?? "",
    color: spool.color,
    colors: spool.colors ?? [],
    diameter: spool.diameter,
    empty_weight: spool.weight_empty,
    initial_weight: spool.weight_total,
    location: spool.location,
    price: spool.price || 0,
    purchase_date: spool.purchase_date || localDate(now),
    is_refill: spool.in_stock_refills > 0,
  };
}

// Keyword that marks a field in the items of a failed save-as-template check.
export const fieldKeywords = {
  manufacturer: "Hersteller",
  material: "Material",
  color_name_en: "Farbname",
  color_name_de: "Farbname",
  diameter: "Durchmesser",
  initial_weight: "Füllgewicht",
};

const otherColorName = { color_name_en: "color_name_de", color_name_de: "color_name_en" };

const isBlank = (text) => text.trim() === "";
const notPositive = (n) => !(n > 0);

// In order; each failed test adds its item.
const templateChecks = [
  [(f) => isBlank(f.manufacturer), "Hersteller"],
  [(f) => isBlank(f.material), "Material"],
  [(f) => isBlank(f.color_name_en) && isBlank(f.color_name_de), "Farbname (Englisch oder Deutsch)"],
  [(f) => notPositive(f.diameter), "Durchmesser (Spezifikationen)"],
  [(f) => notPositive(f.initial_weight), "Füllgewicht (Spezifikationen)"],
];

export function missingTemplateFields(form) {
  return templateChecks.filter(([fails]) => fails(form)).map(([, item]) => item);
}

export function hasFieldError(missingFields, keyword) {
  return missingFields.some((item) => item.includes(keyword));
}

// No trimming and no sign test: a blank or a negative number still counts as an answer here.
const isFilled = (value) => (typeof value === "string" ? value !== "" : value !== 0 && !Number.isNaN(value));

// The items that stay after `field` took `value` in the form `form` (the form before the change).
export function dropAnsweredItems(missingFields, form, field, value) {
  const keyword = fieldKeywords[field];
  if (missingFields.length === 0 || keyword === undefined) return missingFields;
  const other = otherColorName[field];
  const answered = other ? value !== "" || form[other] !== "" : isFilled(value);
  return answered ? missingFields.filter((item) => !item.includes(keyword)) : missingFields;
}

// The form's filament fields as the argument of `save_custom_template`, untrimmed.
export function templateFromForm(form) {
  return {
    manufacturer: form.manufacturer,
    name: form.material,
    color_name_en: form.color_name_en,
    color_name_de: form.color_name_de,
    color: form.color,
    material: form.material,
    diameter: form.diameter,
    empty_weight: form.empty_weight,
    initial_weight: form.initial_weight,
    price: form.price,
    is_system: false,
  };
}

// Copy a template's filament fields; the spool's own fields stay.
export function applyTemplate(form, template) {
  return {
    ...form,
    manufacturer: template.manufacturer,
    material: template.material,
    diameter: template.diameter,
    empty_weight: template.empty_weight,
    initial_weight: template.initial_weight,
    color_name_en: template.color_name_en ?? "",
    color_name_de: template.color_name_de ?? "",
    color_code: template.color_code ?? "",
    colors: template.colors ?? [],
    color: templateColor(template) || form.color,
    price: template.price || form.price,
  };
}
