// WebKit offers its own completion, correction and spell checking in every field; none of them
// fit filament names and codes, so every form and field of the page, also later ones, opts out.
const FIELD_ATTRIBUTES = [
  ["aria-autocomplete", "none"],
  ["autocorrect", "off"],
  ["autocapitalize", "off"],
  ["spellcheck", "false"],
  ["autocomplete", "new-password"],
];

function treatElement(el) {
  if (el.tagName === "FORM") {
    el.setAttribute("autocomplete", "off");
  } else if (el.tagName === "INPUT" || el.tagName === "TEXTAREA") {
    for (const [name, value] of FIELD_ATTRIBUTES) el.setAttribute(name, value);
  }
}

function treatTree(root) {
  if (root.nodeType !== Node.ELEMENT_NODE && root.nodeType !== Node.DOCUMENT_NODE) return;
  if (root.nodeType === Node.ELEMENT_NODE) treatElement(root);
  root.querySelectorAll("form,input,textarea").forEach(treatElement);
}

export function suppressAutocomplete() {
  if (document.readyState === "loading") {
    document.addEventListener("DOMContentLoaded", () => treatTree(document), { once: true });
  } else {
    treatTree(document);
  }
  new MutationObserver((mutations) => {
    for (const mutation of mutations) mutation.addedNodes.forEach(treatTree);
  }).observe(document.documentElement, { childList: true, subtree: true });
  document.addEventListener("focusin", (event) => event.target instanceof Element && treatElement(event.target), true);
}
