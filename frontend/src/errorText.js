// What a failed call says: the native side rejects with its error text, the page with an Error.
export function errorText(error) {
  return typeof error === "string" ? error : (error?.message ?? String(error));
}
