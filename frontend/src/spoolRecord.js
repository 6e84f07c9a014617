// The `Spool` record that `save_spool` takes, built from the spool dialog's form. Keys the form
// leaves empty are not sent, so the command stores them as absent. `edited` is the record as
// `get_spools` listed it, or null for a new spool: a new spool is full, an edited one keeps the
// remaining weight it was loaded with.
//
// The form has no German product name and knows only "one spool" or "one refill", so an edited
// record keeps its `name_de`, and its stock counts unless the user switched the spool type.
function stockCounts(form, edited) {
  const refill = Boolean(form.is_refill);
  if (edited && refill === (edited.in_stock_refills ?? 0) > 0) {
    return { in_stock_spools: edited.in_stock_spools ?? 0, in_stock_refills: edited.in_stock_refills ?? 0 };
  }
  return { in_stock_spools: refill ? 0 : 1, in_stock_refills: refill ? 1 : 0 };
}

export function spoolFromForm(form, edited = null) {
  const price = Number(form.price);
  return {
    ...(form.id !== undefined && form.id !== null && { id: form.id }),
    manufacturer: form.manufacturer,
    name_en: form.label,
    ...(edited?.name_de && { name_de: edited.name_de }),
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
    ...stockCounts(form, edited),
    ...(price !== 0 && !Number.isNaN(price) && { price }),
    ...(form.purchase_date && { purchase_date: form.purchase_date }),
  };
}
