// What a failed call says: the native side rejects with its error text, the page with an Error.
export function errorText(error) {
  return typeof error === "string" ? error : (error?.message ?? String(error));
}

// A failure the user must know of: the console line, then the page's alert with the error as JSON
// text (an error text therefore between double quotes).
export function reportFailure(consoleText, alertPrefix, error) {
  console.error(consoleText, error);
  window.alert(alertPrefix + JSON.stringify(error));
}
