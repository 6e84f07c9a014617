// A complete spool as save_spool takes it; a test names only the fields it cares about.
export const spoolRecord = (fields = {}) => ({
  manufacturer: "Testwerk",
  name_en: "Rolle",
  type: "PLA",
  color: "#ff8800",
  color_name_en: "Orange",
  color_name_de: "Orange",
  colors: [],
  diameter: 1.75,
  weight_total: 1000,
  weight_empty: 250,
  weight_remaining: 800,
  location: "Regal 1",
  in_stock_spools: 1,
  in_stock_refills: 0,
  ...fields,
});
