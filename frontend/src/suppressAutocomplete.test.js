import { describe, expect, it } from "vitest";
import { suppressAutocomplete } from "./suppressAutocomplete.js";

const FIELD = {
  "aria-autocomplete": "none",
  autocorrect: "off",
  autocapitalize: "off",
  spellcheck: "false",
  autocomplete: "new-password",
};

function attributes(el) {
  return Object.fromEntries([...el.attributes].filter((a) => a.name !== "id" && a.name !== "type").map((a) => [a.name, a.value]));
}

const settle = () => new Promise((resolve) => setTimeout(resolve, 0));

describe("suppressAutocomplete", () => {
  it("treats what stands, what is added later, and what gets the focus", async () => {
    document.body.innerHTML = '<form id="f"><input id="a"><textarea id="t"></textarea></form><select id="s"></select>';
    suppressAutocomplete();
    expect(attributes(document.getElementById("f"))).toEqual({ autocomplete: "off" });
    expect(attributes(document.getElementById("a"))).toEqual(FIELD);
    expect(attributes(document.getElementById("t"))).toEqual(FIELD);
    expect(attributes(document.getElementById("s"))).toEqual({});

    const dialog = document.createElement("div");
    dialog.innerHTML = '<form id="g"><div><input id="b" type="number"></div></form>';
    document.body.append(dialog);
    const lone = document.createElement("input");
    lone.id = "c";
    document.body.append(lone);
    await settle();
    expect(attributes(document.getElementById("g"))).toEqual({ autocomplete: "off" });
    expect(attributes(document.getElementById("b"))).toEqual(FIELD);
    expect(attributes(lone)).toEqual(FIELD);

    lone.setAttribute("autocomplete", "on");
    lone.setAttribute("spellcheck", "true");
    lone.focus();
    expect(attributes(lone)).toEqual(FIELD);
  });
});
