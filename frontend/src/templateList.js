// What the template picker shows of the loaded templates.
import { formatNumberDe, formatWeight } from "./format.js";

const customOnly = (query) => query.startsWith("eigen") || query === "meine" || query === "custom";
const searchedFields = ["manufacturer", "name", "color_name_en", "color_name_de"];

export function filteredTemplates(templates, searchText) {
  const query = searchText.toLowerCase().trim();
  const shown = templates.filter((t) => !t.deprecated);
  if (customOnly(query)) return shown.filter((t) => !t.is_system);
  return shown.filter((t) => searchedFields.some((key) => (t[key] ?? "").toLowerCase().includes(query)));
}

function colorText(template) {
  const en = (template.color_name_en ?? "").trim();
  const de = (template.color_name_de ?? "").trim();
  if (en && de && de !== en) return `${en} (${de})`;
  return en || de || "—";
}

export function templateMainText(template) {
  const parts = [template.manufacturer, colorText(template), template.material];
  if (Number.isFinite(template.diameter)) parts.push(`Ø${formatNumberDe(template.diameter)} mm`);
  if (Number.isFinite(template.initial_weight)) parts.push(formatWeight(template.initial_weight));
  return parts.filter(Boolean).join(" · ");
}

// A template's colour as CSS: six hex digits without the hash sign (two shipped seed records carry
// such) stand for that colour with it.
export function templateColor(template) {
  const color = template.color ?? "";
  return /^[0-9a-fA-F]{6}$/.test(color) ? `#${color}` : color;
}

// null: the template has no colour to show.
export function swatchFill(template) {
  const colors = template.colors ?? [];
  const color = templateColor(template);
  if (!color && colors.length === 0) return null;
  if (colors.length >= 2) return { gradient: colors };
  return { solid: color || colors[0] || "#cccccc" };
}
