import { act, fireEvent, render, screen, waitFor, within } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { callsOf, commandsOf, fakeShell } from "../testing/fakeShell.js";
import SpoolDialog from "./SpoolDialog.jsx";
import { templateItem } from "../testing/templateItem.js";

// Typing through user-event in jsdom is slow on a busy machine; this bounds a hang, not a speed.
vi.setConfig({ testTimeout: 30000 });

const seedTemplate = templateItem();
const duoTemplate = {
  ...seedTemplate,
  id: 12,
  name: "PLA Silk Dual",
  color_name_en: "Gold-Silver",
  color_name_de: "Gold-Silber",
  color: "#d4af37",
  colors: ["#d4af37", "#c0c0c0"],
};
const customTemplate = {
  ...seedTemplate,
  id: 40,
  manufacturer: "Eigenmarke",
  name: "PETG",
  material: "PETG",
  color_name_en: "Blue",
  color_name_de: "",
  color: "#0000ff",
  color_code: "",
  is_system: false,
};

const editedSpool = {
  id: 5,
  manufacturer: "Prusament",
  name_en: "Galaxy",
  name_de: null,
  type: "PETG",
  color: "#222222",
  color_name_en: "Galaxy Black",
  color_name_de: "Galaxieschwarz",
  color_code: null,
  colors: [],
  diameter: 1.75,
  weight_total: 1000,
  weight_empty: 200,
  weight_remaining: 640,
  location: "Regal 1",
  in_stock_spools: 0,
  in_stock_refills: 1,
  price: 0,
  purchase_date: null,
};

let native;
let templates;

beforeEach(() => {
  templates = [seedTemplate, duoTemplate, customTemplate];
  native = fakeShell({
    get_custom_templates: () => templates,
    save_custom_template: () => null,
    delete_custom_template: ({ id }) => {
      templates = templates.filter((t) => t.id !== id);
      return null;
    },
    "plugin:dialog|message": () => null,
  });
  vi.spyOn(console, "error").mockImplementation(() => {});
});

afterEach(() => {
  vi.restoreAllMocks();
  vi.useRealTimers();
});

function renderDialog(props = {}) {
  const handlers = { onClose: vi.fn(), onSave: vi.fn() };
  const all = { isOpen: true, spoolToEdit: null, ...handlers, ...props };
  const view = render(<SpoolDialog {...all} />);
  const rerender = (more) => view.rerender(<SpoolDialog {...all} {...more} />);
  return { ...handlers, rerender, user: userEvent.setup() };
}

const field = (label) => screen.getByLabelText(label);
const messages = () => callsOf(native, "plugin:dialog|message");
const openPicker = async (user) => {
  await user.click(screen.getByRole("button", { name: "Vorlage auswählen" }));
  return screen.getByRole("dialog", { name: "Vorlage auswählen" });
};

describe("layout", () => {
  it("shows nothing while closed", () => {
    const { container } = render(<SpoolDialog isOpen={false} onClose={() => {}} onSave={() => {}} spoolToEdit={null} />);
    expect(container).toBeEmptyDOMElement();
  });

  it("offers templates and reset only for a new spool", async () => {
    const { rerender } = renderDialog();
    expect(screen.getByRole("heading", { name: "Neue Spule hinzufügen" })).toBeInTheDocument();
    expect(screen.getByRole("button", { name: "Vorlage auswählen" })).toBeInTheDocument();
    expect(screen.getByRole("button", { name: "↺ Felder leeren" })).toHaveAttribute("title", "Alle Felder zurücksetzen");

    rerender({ spoolToEdit: editedSpool });
    expect(screen.getByRole("heading", { name: "Spule bearbeiten" })).toBeInTheDocument();
    expect(screen.queryByRole("button", { name: "Vorlage auswählen" })).toBeNull();
    expect(screen.queryByRole("button", { name: "↺ Felder leeren" })).toBeNull();
    await waitFor(() => expect(commandsOf(native)).toEqual(["get_custom_templates", "get_custom_templates"]));
  });

  it("shows the edited spool's fields", () => {
    renderDialog({ spoolToEdit: editedSpool });
    expect(field("Hersteller")).toHaveValue("Prusament");
    expect(field("Material")).toHaveValue("PETG");
    expect(field("Spulen-Label (optional)")).toHaveValue("Galaxy");
    expect(field("Farbe (DE)")).toHaveValue("Galaxieschwarz");
    expect(field("Preis (€)")).toHaveValue(0);
    expect(screen.getByText("Auto: PETG #?")).toBeInTheDocument();
    expect(screen.getByRole("button", { name: /Refill/ })).toHaveAttribute("aria-pressed", "true");
  });

  it("gives every button but Speichern the plain type", () => {
    renderDialog();
    const submits = screen.getAllByRole("button").filter((b) => b.type === "submit");
    expect(submits.map((b) => b.textContent)).toEqual(["Speichern"]);
  });

  it("toggles the spool type with its pressed state and mark", async () => {
    const { user } = renderDialog();
    const group = screen.getByRole("group", { name: "Spulentyp" });
    const [spule, refill] = within(group).getAllByRole("button");
    expect([spule.getAttribute("aria-pressed"), refill.getAttribute("aria-pressed")]).toEqual(["true", "false"]);
    await user.click(refill);
    expect([spule.getAttribute("aria-pressed"), refill.getAttribute("aria-pressed")]).toEqual(["false", "true"]);
    expect(refill).toHaveClass("is-active");
    expect(refill).toHaveTextContent("♻️Refill✓");
    expect(spule).toHaveTextContent(/^🧵Spule$/);
  });

  it("opens and closes the specifications", async () => {
    const { user } = renderDialog();
    const header = screen.getByRole("button", { name: /Spezifikationen/ });
    expect(header).toHaveTextContent("▼");
    expect(screen.queryByLabelText("Durchmesser (mm)")).toBeNull();
    await user.click(header);
    expect(header).toHaveTextContent("▲");
    expect(field("Durchmesser (mm)")).toHaveAttribute("step", "0.01");
    expect(field("Füllgewicht (g)")).toBeInTheDocument();
    expect(field("Leergewicht Spule (g)")).toBeInTheDocument();
  });
});

describe("input", () => {
  it("stores numbers as numbers and an emptied number field as not-a-number", async () => {
    const { user, onSave } = renderDialog();
    await user.type(field("Hersteller"), "M");
    await user.type(field("Material"), "PLA");
    await user.clear(field("Preis (€)"));
    await user.type(field("Preis (€)"), "19.5");
    await user.click(screen.getByRole("button", { name: /Spezifikationen/ }));
    await user.clear(field("Durchmesser (mm)"));
    await user.click(screen.getByRole("button", { name: "Speichern" }));
    expect(onSave).toHaveBeenCalledTimes(1);
    const form = onSave.mock.calls[0][0];
    expect(form.price).toBe(19.5);
    expect(form.diameter).toBeNaN();
    expect(field("Durchmesser (mm)")).toHaveValue(null);
  });

  it("writes the colour from the chooser in lower case and from the text field as typed", async () => {
    const { user, onSave } = renderDialog();
    await user.type(field("Hersteller"), "M");
    await user.type(field("Material"), "PLA");
    fireEvent.input(field("Farbton"), { target: { value: "#AABBCC" } });
    expect(screen.getByPlaceholderText("#000000")).toHaveValue("#aabbcc");
    const hex = screen.getByPlaceholderText("#000000");
    await user.clear(hex);
    await user.type(hex, "#FF0000");
    await user.click(screen.getByRole("button", { name: "Speichern" }));
    expect(onSave.mock.calls[0][0].color).toBe("#FF0000");
  });
});

describe("submit", () => {
  it("is refused by the form while Hersteller or Material is empty; a blank counts as filled", async () => {
    const { user, onSave, onClose } = renderDialog();
    const save = screen.getByRole("button", { name: "Speichern" });
    await user.click(save);
    await user.type(field("Hersteller"), "M");
    await user.click(save);
    expect(onSave).not.toHaveBeenCalled();
    await user.type(field("Material"), " ");
    await user.click(save);
    expect(onSave).toHaveBeenCalledTimes(1);
    expect(onSave.mock.calls[0][0]).toMatchObject({ manufacturer: "M", material: " " });
    expect(onClose).not.toHaveBeenCalled();
  });

  it("submits with Enter in a field", async () => {
    const { user, onSave } = renderDialog({ spoolToEdit: editedSpool });
    await user.type(field("Lagerort"), "{Enter}");
    expect(onSave).toHaveBeenCalledWith(expect.objectContaining({ id: 5, location: "Regal 1", is_refill: true }));
  });
});

describe("purchase date", () => {
  const savedTz = process.env.TZ;
  beforeEach(() => {
    process.env.TZ = "Europe/Berlin";
    vi.useFakeTimers({ toFake: ["Date"] });
  });
  afterEach(() => {
    process.env.TZ = savedTz;
  });

  it("is the local day at each opening, not the day the page was loaded nor the UTC day", async () => {
    vi.setSystemTime(new Date("2026-06-01T10:00:00Z"));
    const { rerender } = renderDialog({ isOpen: false });
    vi.setSystemTime(new Date("2026-06-04T22:10:00Z")); // 00:10 on 5 June in Berlin
    rerender({ isOpen: true });
    expect(field("Kaufdatum")).toHaveValue("2026-06-05");

    rerender({ isOpen: false });
    vi.setSystemTime(new Date("2026-06-06T22:30:00Z"));
    rerender({ isOpen: true, spoolToEdit: editedSpool });
    expect(field("Kaufdatum")).toHaveValue("2026-06-07");
  });

  it("is taken anew by the reset", async () => {
    vi.setSystemTime(new Date("2026-06-04T12:00:00Z"));
    const { user } = renderDialog();
    await user.type(field("Hersteller"), "M");
    vi.setSystemTime(new Date("2026-06-04T22:10:00Z"));
    await user.click(screen.getByRole("button", { name: "↺ Felder leeren" }));
    expect(field("Hersteller")).toHaveValue("");
    expect(field("Kaufdatum")).toHaveValue("2026-06-05");
  });
});

describe("save as template", () => {
  const highlighted = () =>
    ["Hersteller", "Material", "Farbe (EN)", "Farbe (DE)", "Durchmesser (mm)", "Füllgewicht (g)"].filter((label) =>
      screen.getByLabelText(label).classList.contains("input-error"),
    );

  it("reports all five missing items of the empty form and marks their fields", async () => {
    const { user } = renderDialog();
    await user.click(screen.getByRole("button", { name: "Als Vorlage speichern" }));
    await waitFor(() => expect(messages()).toHaveLength(1));
    expect(messages()[0]).toEqual({
      message:
        "Bitte folgende Felder ausfüllen:\n\nHersteller\nMaterial\nFarbname (Englisch oder Deutsch)\nDurchmesser (Spezifikationen)\nFüllgewicht (Spezifikationen)",
      title: "Erforderliche Felder",
      kind: "info",
    });
    expect(commandsOf(native)).not.toContain("save_custom_template");
    expect(screen.queryByLabelText("Durchmesser (mm)")).toBeNull();

    await user.click(screen.getByRole("button", { name: /Spezifikationen/ }));
    expect(highlighted()).toEqual(["Hersteller", "Material", "Farbe (EN)", "Farbe (DE)", "Durchmesser (mm)", "Füllgewicht (g)"]);

    await user.type(field("Farbe (EN)"), " ");
    await user.clear(field("Füllgewicht (g)"));
    expect(highlighted()).toContain("Füllgewicht (g)");
    await user.type(field("Füllgewicht (g)"), "-5");
    expect(highlighted()).toEqual(["Hersteller", "Material", "Durchmesser (mm)"]);

    await user.click(screen.getByRole("button", { name: "Als Vorlage speichern" }));
    await waitFor(() => expect(messages()).toHaveLength(2));
    expect(messages()[1].message).toContain("Farbname (Englisch oder Deutsch)\nDurchmesser (Spezifikationen)\nFüllgewicht");
  });

  it("keeps the marks over a reset, a reopening and an applied template until the field is edited", async () => {
    const { user, rerender } = renderDialog();
    await user.click(screen.getByRole("button", { name: "Als Vorlage speichern" }));
    await waitFor(() => expect(messages()).toHaveLength(1));
    await user.click(screen.getByRole("button", { name: "↺ Felder leeren" }));
    rerender({ isOpen: false });
    rerender({ isOpen: true });
    await user.click(within(await openPicker(user)).getByText(/Gold-Silver/));
    expect(field("Hersteller")).toHaveValue("Bambu Lab");
    expect(field("Hersteller")).toHaveClass("input-error");
    await user.type(field("Hersteller"), "X");
    expect(field("Hersteller")).not.toHaveClass("input-error");
    expect(field("Material")).toHaveClass("input-error");
  });

  it("sends the form's filament fields and reloads the list after the success box", async () => {
    const { user } = renderDialog();
    await user.click(within(await openPicker(user)).getByText(/Red \(Rot\)/));
    await user.clear(field("Preis (€)"));
    await user.type(field("Preis (€)"), "21");
    await user.click(screen.getByRole("button", { name: "Als Vorlage speichern" }));
    await waitFor(() => expect(commandsOf(native).at(-1)).toBe("get_custom_templates"));
    expect(commandsOf(native)).toEqual([
      "get_custom_templates",
      "save_custom_template",
      "plugin:dialog|message",
      "get_custom_templates",
    ]);
    expect(callsOf(native, "save_custom_template")[0].template).toEqual({
      manufacturer: "Bambu Lab",
      name: "PLA",
      color_name_en: "Red",
      color_name_de: "Rot",
      color: "#ff0000",
      material: "PLA",
      diameter: 1.75,
      empty_weight: 250,
      initial_weight: 1000,
      price: 21,
      is_system: false,
    });
    expect(messages()[0]).toEqual({ message: "Als Vorlage gespeichert!", title: "Erfolg", kind: "info" });
    expect(screen.queryByRole("dialog", { name: "Vorlage auswählen" })).toBeNull();
  });

  it("shows the command's error text in an error box", async () => {
    native = fakeShell({
      get_custom_templates: () => templates,
      save_custom_template: () => {
        throw "Leergewicht muss größer als 0 sein";
      },
      "plugin:dialog|message": () => null,
    });
    const { user } = renderDialog();
    await user.click(within(await openPicker(user)).getByText(/Red \(Rot\)/));
    await user.click(screen.getByRole("button", { name: "Als Vorlage speichern" }));
    await waitFor(() => expect(messages()).toHaveLength(1));
    expect(messages()[0]).toEqual({
      message: "Fehler beim Speichern:\n\nLeergewicht muss größer als 0 sein",
      title: "Fehler",
      kind: "error",
    });
    expect(console.error).toHaveBeenCalledWith("Fehler beim Speichern der Vorlage:", "Leergewicht muss größer als 0 sein");
    expect(commandsOf(native).filter((c) => c === "get_custom_templates")).toHaveLength(1);
  });
});

describe("template picker in the dialog", () => {
  it("copies a picked template into the form and shows a colour list as a gradient", async () => {
    const { user } = renderDialog();
    await user.type(field("Spulen-Label (optional)"), "Meine");
    const picker = await openPicker(user);
    await user.type(within(picker).getByPlaceholderText("Suchen (Hersteller, Material, eigene)..."), "silber");
    await user.click(within(picker).getByText(/Gold-Silver/));
    expect(screen.queryByRole("dialog", { name: "Vorlage auswählen" })).toBeNull();
    expect(field("Hersteller")).toHaveValue("Bambu Lab");
    expect(field("Farbe (DE)")).toHaveValue("Gold-Silber");
    expect(field("Farbcode (optional)")).toHaveValue("10200");
    expect(field("Spulen-Label (optional)")).toHaveValue("Meine");
    expect(screen.getByRole("img", { name: "mehrfarbig" }).style.background).toContain("linear-gradient");
    expect(screen.getByPlaceholderText("#000000")).toHaveValue("mehrfarbig");
    expect(screen.getByPlaceholderText("#000000")).toBeDisabled();

    const again = await openPicker(user);
    expect(within(again).getByPlaceholderText(/Suchen/)).toHaveValue("");
    expect(within(again).getByPlaceholderText(/Suchen/)).toHaveFocus();
  });

  it("closes the picker on the first Escape and the dialog on the second", async () => {
    const { user, onClose } = renderDialog();
    await openPicker(user);
    await user.keyboard("{Escape}");
    expect(screen.queryByRole("dialog", { name: "Vorlage auswählen" })).toBeNull();
    expect(screen.getByRole("heading", { name: "Neue Spule hinzufügen" })).toBeInTheDocument();
    expect(onClose).not.toHaveBeenCalled();
    await user.keyboard("{Escape}");
    expect(onClose).toHaveBeenCalledTimes(1);
  });

  it("listens for Escape only while open", async () => {
    const { user, onClose, rerender } = renderDialog();
    rerender({ isOpen: false });
    await user.keyboard("{Escape}");
    expect(onClose).not.toHaveBeenCalled();
  });

  it.each([
    ["×", () => screen.getByRole("button", { name: "Overlay schließen" })],
    ["Abbrechen", (picker) => within(picker).getByRole("button", { name: "Abbrechen" })],
  ])("closes the picker by its %s and not by a click beside its panel", async (_, button) => {
    const { user, onClose } = renderDialog();
    const picker = await openPicker(user);
    await user.click(picker.parentElement);
    expect(screen.getByRole("dialog", { name: "Vorlage auswählen" })).toBeInTheDocument();
    await user.click(button(picker));
    expect(screen.queryByRole("dialog", { name: "Vorlage auswählen" })).toBeNull();
    expect(onClose).not.toHaveBeenCalled();
  });

  it("is closed and emptied again whenever the dialog opens", async () => {
    const { user, rerender } = renderDialog();
    await user.click(screen.getByRole("button", { name: /Spezifikationen/ }));
    const picker = await openPicker(user);
    await user.type(within(picker).getByPlaceholderText(/Suchen/), "eigen");
    rerender({ isOpen: false });
    rerender({ isOpen: true });
    expect(screen.queryByRole("dialog", { name: "Vorlage auswählen" })).toBeNull();
    expect(screen.queryByLabelText("Durchmesser (mm)")).toBeNull();
    expect(within(await openPicker(user)).getByPlaceholderText(/Suchen/)).toHaveValue("");
  });

  it("keeps the previous list when loading fails", async () => {
    const { user, rerender } = renderDialog();
    await waitFor(() => expect(commandsOf(native)).toEqual(["get_custom_templates"]));
    window.__CORVELA_INTERNALS__.invoke = vi.fn(async () => {
      throw "database is locked";
    });
    rerender({ isOpen: false });
    rerender({ isOpen: true });
    await waitFor(() => expect(console.error).toHaveBeenCalledWith("Fehler beim Laden der Templates:", "database is locked"));
    expect(within(await openPicker(user)).getAllByRole("listitem")).toHaveLength(3);
  });

  it("shows the empty notice when nothing matches", async () => {
    const { user } = renderDialog();
    const picker = await openPicker(user);
    await user.type(within(picker).getByPlaceholderText(/Suchen/), "gibt es nicht");
    expect(within(picker).getByText("Keine Vorlagen gefunden.")).toBeInTheDocument();
  });
});

describe("closing", () => {
  it("closes by the backdrop, the × and Abbrechen but not by a click inside", async () => {
    const { user, onClose } = renderDialog();
    await user.click(field("Hersteller"));
    await user.click(screen.getByRole("heading", { name: "Neue Spule hinzufügen" }));
    expect(onClose).not.toHaveBeenCalled();
    await user.click(screen.getByRole("button", { name: "×" }));
    await user.click(screen.getByRole("button", { name: "Abbrechen" }));
    await user.click(document.querySelector(".modal-backdrop"));
    expect(onClose).toHaveBeenCalledTimes(3);
  });

  it("keeps a late template list that arrives after closing", async () => {
    let answer;
    window.__CORVELA_INTERNALS__.invoke = vi.fn(() => new Promise((resolve) => (answer = resolve)));
    const { user, rerender } = renderDialog();
    rerender({ isOpen: false });
    await act(async () => answer([customTemplate]));
    window.__CORVELA_INTERNALS__.invoke = vi.fn(() => new Promise(() => {}));
    rerender({ isOpen: true });
    expect(within(await openPicker(user)).getAllByRole("listitem")).toHaveLength(1);
  });
});
