// A catalogue template as `get_custom_templates` lists it: a seed colour unless fields say otherwise.
export function templateItem(fields = {}) {
  return {
    id: 11,
    manufacturer: "Bambu Lab",
    name: "PLA Basic",
    color_name_en: "Red",
    color_name_de: "Rot",
    color: "#ff0000",
    color_code: "10200",
    colors: [],
    material: "PLA",
    diameter: 1.75,
    empty_weight: 250,
    initial_weight: 1000,
    price: null,
    is_system: true,
    deprecated: false,
    ...fields,
  };
}
