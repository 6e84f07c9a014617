// The `Spool` record that `save_spool` takes, built from the spool dialog's form. Keys the form
// leaves empty are not sent, so the command stores them as absent. `edited` is the record as
// `get_spools` listed it, or null for a new spool: a new spool is full, an edited one keeps the
// remaining weight it was loaded with.
export function spoolFromForm(form, edited = null) {
  const price = Number(form.price);
  return {
    ...(form.id !== undefined && form.id !== null && { id: form.id }),
    manufacturer: form.manufacturer,
    name_en: form.label,
    type: form.material,
    color: form.color,
    color_name_en: form.color_name_en,
    color_name_de: form.color_name_de,
    ...(form.color_code && { color_code: form.color_code }),
    colors: form.colors,
    diameter: Number(form.diameter),
    weight_total: Number(form.initial_weight),
    weight_empty: Number(form.empty_weight),
    weight_remaining: edited ? edited.weight_remaining : Number(form.initial_weight),
    location: form.location,
    in_stock_spools: form.is_refill ? 0 : 1,
    in_stock_refills: form.is_refill ? 1 : 0,
    ...(price !== 0 && !Number.isNaN(price) && { price }),
    ...(form.purchase_date && { purchase_date: form.purchase_date }),
  };
}
