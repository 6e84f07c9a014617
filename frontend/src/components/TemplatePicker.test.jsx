import { render, screen, waitFor, within } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { commandsOf, fakeShell } from "../testing/fakeShell.js";
import SpoolDialog from "./SpoolDialog.jsx";
import TemplatePicker from "./TemplatePicker.jsx";
import { templateItem } from "../testing/templateItem.js";

// Typing through user-event in jsdom is slow on a busy machine; this bounds a hang, not a speed.
vi.setConfig({ testTimeout: 30000 });

const base = templateItem({ manufacturer: "M", name: "PLA", color_name_de: "", color: "", color_code: "" });
const t = (id, fields) => ({ ...base, id, color_name_en: `T${id}`, ...fields });

afterEach(() => {
  vi.restoreAllMocks();
});

function renderPicker(templates, props = {}) {
  const handlers = { onApply: vi.fn(), onClose: vi.fn(), onReload: vi.fn(async () => {}), onSearchChange: vi.fn() };
  render(<TemplatePicker templates={templates} searchText="" {...handlers} {...props} />);
  return { ...handlers, user: userEvent.setup() };
}

const item = (name) => screen.getByText(new RegExp(`· ${name} ·`)).closest("li");

describe("swatches", () => {
  const circleFill = (li) => within(li).queryByRole("img", { name: "Farbe" })?.querySelector("circle").getAttribute("fill");
  const stopsOf = (li) => {
    const ref = circleFill(li).match(/^url\(#(.+)\)$/)[1];
    return [...document.getElementById(ref).querySelectorAll("stop")].map((s) => [s.getAttribute("offset"), s.getAttribute("stop-color")]);
  };

  it.each([
    ["a colour", { color: "#00ff00" }, "#00ff00"],
    ["only a one-entry colour list", { colors: ["#ff0000"] }, "#ff0000"],
    ["neither colour nor list", {}, undefined],
  ])("a template with %s", (_, fields, fill) => {
    renderPicker([t(1, fields)]);
    expect(circleFill(item("T1"))).toBe(fill);
  });

  it("draws a list of colours as a gradient of its own template's colours", () => {
    renderPicker([
      t(1, { colors: ["#ff0000", "#0000ff"] }),
      t(2, { colors: ["#111111", "#222222", "#333333"] }),
    ]);
    expect(stopsOf(item("T1"))).toEqual([
      ["0%", "#ff0000"],
      ["100%", "#0000ff"],
    ]);
    expect(stopsOf(item("T2"))).toEqual([
      ["0%", "#111111"],
      ["50%", "#222222"],
      ["100%", "#333333"],
    ]);
    const circle = within(item("T1")).getByRole("img", { name: "Farbe" }).querySelector("circle");
    expect([circle.getAttribute("r"), circle.getAttribute("stroke")]).toEqual(["7.5", "#ddd"]);
  });
});

describe("items", () => {
  it("lists the filtered templates in order with a delete button for custom ones only", () => {
    renderPicker([t(1), t(2, { is_system: false }), t(3, { deprecated: true }), t(4)]);
    const rows = screen.getAllByRole("listitem");
    expect(rows.map((li) => li.querySelector(".template-item-text").textContent)).toEqual([
      "M · T1 · PLA · Ø1,75 mm · 1 kg",
      "M · T2 · PLA · Ø1,75 mm · 1 kg",
      "M · T4 · PLA · Ø1,75 mm · 1 kg",
    ]);
    expect(rows.map((li) => within(li).queryByRole("button", { name: "Vorlage löschen" }) !== null)).toEqual([false, true, false]);
    expect(within(rows[1]).getByRole("button", { name: "Vorlage löschen" })).toHaveAttribute("title", "Vorlage löschen");
  });

  it("applies a template on a click anywhere on its row", async () => {
    const template = t(1);
    const { user, onApply } = renderPicker([template]);
    await user.click(item("T1").querySelector(".template-arrow"));
    expect(onApply).toHaveBeenCalledWith(template);
  });
});

describe("deleting a custom template", () => {
  let native;
  beforeEach(() => {
    native = fakeShell({ delete_custom_template: () => null });
    vi.spyOn(console, "error").mockImplementation(() => {});
  });

  it("asks first and does nothing on Cancel", async () => {
    vi.spyOn(window, "confirm").mockImplementation(async () => false);
    const { user, onApply, onReload } = renderPicker([t(7, { is_system: false })]);
    await user.click(screen.getByRole("button", { name: "Vorlage löschen" }));
    await waitFor(() => expect(window.confirm).toHaveBeenCalledWith("Möchtest du diese Vorlage wirklich löschen?"));
    await Promise.resolve();
    expect(commandsOf(native)).toEqual([]);
    expect(onReload).not.toHaveBeenCalled();
    expect(onApply).not.toHaveBeenCalled();
  });

  it("waits for the answer of the asynchronous confirm before deleting", async () => {
    let answer;
    vi.spyOn(window, "confirm").mockImplementation(() => new Promise((resolve) => (answer = resolve)));
    const { user, onReload } = renderPicker([t(7, { is_system: false })]);
    await user.click(screen.getByRole("button", { name: "Vorlage löschen" }));
    expect(commandsOf(native)).toEqual([]);
    answer(true);
    await waitFor(() => expect(onReload).toHaveBeenCalledTimes(1));
    expect(native.mock.calls).toEqual([["delete_custom_template", { id: 7 }, undefined]]);
  });

  it("asks nothing for a template without an id", async () => {
    vi.spyOn(window, "confirm").mockImplementation(async () => true);
    const { user } = renderPicker([t(0, { is_system: false })]);
    await user.click(screen.getByRole("button", { name: "Vorlage löschen" }));
    expect(window.confirm).not.toHaveBeenCalled();
  });

  it("reports a failure with the plain error text", async () => {
    fakeShell({
      delete_custom_template: () => {
        throw "Systemvorlagen können nicht gelöscht werden";
      },
    });
    vi.spyOn(window, "confirm").mockImplementation(async () => true);
    vi.spyOn(window, "alert").mockImplementation(() => {});
    const { user, onReload } = renderPicker([t(7, { is_system: false })]);
    await user.click(screen.getByRole("button", { name: "Vorlage löschen" }));
    await waitFor(() => expect(window.alert).toHaveBeenCalledWith("Fehler beim Löschen: Systemvorlagen können nicht gelöscht werden"));
    expect(console.error).toHaveBeenCalledWith("Fehler beim Löschen der Vorlage:", "Systemvorlagen können nicht gelöscht werden");
    expect(onReload).not.toHaveBeenCalled();
  });

  it("reloads the dialog's list on OK and keeps the picker open", async () => {
    let templates = [t(1), t(7, { is_system: false })];
    native = fakeShell({
      get_custom_templates: () => templates,
      delete_custom_template: ({ id }) => {
        templates = templates.filter((x) => x.id !== id);
        return null;
      },
    });
    vi.spyOn(window, "confirm").mockImplementation(async () => true);
    render(<SpoolDialog isOpen onClose={() => {}} onSave={() => {}} spoolToEdit={null} />);
    const user = userEvent.setup();
    await user.click(screen.getByRole("button", { name: "Vorlage auswählen" }));
    const picker = screen.getByRole("dialog", { name: "Vorlage auswählen" });
    await waitFor(() => expect(within(picker).getAllByRole("listitem")).toHaveLength(2));
    await user.click(within(picker).getByRole("button", { name: "Vorlage löschen" }));
    await waitFor(() => expect(within(picker).getAllByRole("listitem")).toHaveLength(1));
    expect(commandsOf(native)).toEqual(["get_custom_templates", "delete_custom_template", "get_custom_templates"]);
    expect(screen.getByRole("dialog", { name: "Vorlage auswählen" })).toBeInTheDocument();
    expect(screen.getByLabelText("Hersteller")).toHaveValue("");
  });
});
