// German number text: decimal comma, grouping points, at most two fraction digits, halves away from zero.
const germanNumber = new Intl.NumberFormat("de-DE", {
  minimumFractionDigits: 0,
  maximumFractionDigits: 2,
  roundingMode: "halfExpand",
});

export function formatNumberDe(value) {
  return germanNumber.format(value);
}

// Whole grams first, so 999.6 g reads "1 kg" and not "999,6 g" or "1 g".
export function formatWeight(grams) {
  const whole = Math.round(grams);
  return whole >= 1000 ? `${formatNumberDe(whole / 1000)} kg` : `${whole} g`;
}
