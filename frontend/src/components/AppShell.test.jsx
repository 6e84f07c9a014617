import { act, render, screen, within } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { describe, expect, it, vi } from "vitest";
import { callsOf, fakeShell } from "../testing/fakeShell.js";
import AppShell from "./AppShell.jsx";

// The dialog is driven through its props: the shell's part is what it does with the form it gets.
const dialog = vi.hoisted(() => ({ props: null }));
vi.mock("./SpoolDialog.jsx", () => ({
  default: (props) => {
    dialog.props = props;
    return props.isOpen ? <div role="dialog" aria-label="Spule" /> : null;
  },
}));
vi.mock("./MaterialPage.jsx", () => ({ default: () => <h2>Materialverwaltung</h2> }));

const form = {
  manufacturer: "Bambu Lab",
  material: "PLA",
  label: "",
  color_name_en: "Black",
  color_name_de: "Schwarz",
  color_code: "",
  color: "#000000",
  colors: [],
  diameter: 1.75,
  empty_weight: 250,
  initial_weight: 1000,
  location: "Regal 1",
  price: 0,
  purchase_date: "",
  is_refill: false,
};

function renderShell(commands = {}) {
  const internals = fakeShell({ get_spools: [], get_backup_dir_path: "/daten/backups", ...commands });
  render(<AppShell />);
  return internals;
}

const navigate = (label) => userEvent.click(within(screen.getByRole("complementary")).getByText(label));
const newButton = () => screen.queryByRole("button", { name: /\+ Neu/ });

describe("AppShell", () => {
  it("lists the six pages in the sidebar and marks the current one", async () => {
    renderShell();
    const items = within(screen.getByRole("list")).getAllByRole("listitem");
    expect(items.map((item) => item.textContent)).toEqual(["Übersicht", "Material", "Drucke", "Projekte", "Protokoll", "Einstellungen"]);
    expect(items[0]).toHaveClass("nav-item", "active");
    await navigate("Protokoll");
    expect(items[4]).toHaveClass("active");
    expect(items[0]).not.toHaveClass("active");
  });

  it.each([
    ["Übersicht", "Bestand (Spulen)", true],
    ["Material", "Materialverwaltung", false],
    ["Drucke", "Hier entsteht die Liste deiner aktuellen und geplanten Drucke.", true],
    ["Projekte", "Hier entsteht die Projektverwaltung.", true],
    ["Protokoll", "Hier entsteht der Verlauf deiner Aktivitäten.", false],
    ["Einstellungen", "Hier kannst du Corvela konfigurieren.", false],
  ])("page %s shows its content, with the + Neu control: %s", async (label, text, hasNewMenu) => {
    renderShell();
    await navigate("Protokoll");
    await navigate(label);
    expect(await screen.findByText(text)).toBeInTheDocument();
    expect(Boolean(newButton())).toBe(hasNewMenu);
  });

  it("opens the menu, closes it by the overlay, and reaches the prints page by Neuer Druck", async () => {
    renderShell();
    await userEvent.click(newButton());
    expect(screen.getByText("Neue Spule")).toHaveClass("dropdown-item");
    await userEvent.click(document.querySelector(".menu-overlay"));
    expect(screen.queryByText("Neue Spule")).not.toBeInTheDocument();

    await userEvent.click(newButton());
    await userEvent.click(screen.getByText("Neuer Druck"));
    expect(screen.getByRole("heading", { name: "Druckaufträge" })).toBeInTheDocument();
    expect(screen.queryByText("Neuer Druck")).not.toBeInTheDocument();
    expect(within(screen.getByRole("complementary")).getByText("Drucke")).toHaveClass("active");
  });

  it("saves a new spool, closes the dialog and reloads the dashboard counts", async () => {
    const saved = [];
    const internals = renderShell({
      get_spools: () => saved,
      save_spool: ({ spool }) => (saved.push(spool), spool),
    });
    expect(await screen.findByText("Davon 0 fast leer")).toBeInTheDocument();
    expect(dialog.props.spoolToEdit).toBeNull();

    await userEvent.click(newButton());
    await userEvent.click(screen.getByText("Neue Spule"));
    expect(screen.getByRole("dialog")).toBeInTheDocument();
    expect(screen.queryByText("Neue Spule")).not.toBeInTheDocument();

    await act(() => dialog.props.onSave({ ...form, initial_weight: 40 }));
    expect(callsOf(internals, "save_spool")).toHaveLength(1);
    expect(screen.queryByRole("dialog")).not.toBeInTheDocument();
    expect(await screen.findByText("Davon 1 fast leer")).toBeInTheDocument();
    expect(document.querySelector(".big-number")).toHaveTextContent("1");
    expect(callsOf(internals, "get_spools")).toHaveLength(2);
  });

  it("keeps the dialog open and alerts the error text in JSON quotes when saving fails", async () => {
    const alert = vi.spyOn(window, "alert").mockImplementation(() => {});
    const consoleError = vi.spyOn(console, "error").mockImplementation(() => {});
    const internals = renderShell({
      save_spool: () => {
        throw 'invalid type: null, expected f64 "x"';
      },
    });
    await userEvent.click(newButton());
    await userEvent.click(screen.getByText("Neue Spule"));
    await act(() => dialog.props.onSave(form));

    expect(alert).toHaveBeenCalledWith('Fehler beim Speichern: "invalid type: null, expected f64 \\"x\\""');
    expect(consoleError).toHaveBeenCalledWith("Fehler beim Speichern:", 'invalid type: null, expected f64 "x"');
    expect(screen.getByRole("dialog")).toBeInTheDocument();
    expect(callsOf(internals, "get_spools")).toHaveLength(1);
  });

  it("sends the record built from the form", async () => {
    const internals = renderShell({ save_spool: ({ spool }) => spool });
    await act(() => dialog.props.onSave({ ...form, is_refill: true, price: 19.99, purchase_date: "2026-12-01" }));
    expect(callsOf(internals, "save_spool")).toEqual([
      {
        spool: {
          manufacturer: "Bambu Lab",
          name_en: "",
          type: "PLA",
          color: "#000000",
          color_name_en: "Black",
          color_name_de: "Schwarz",
          colors: [],
          diameter: 1.75,
          weight_total: 1000,
          weight_empty: 250,
          weight_remaining: 1000,
          location: "Regal 1",
          in_stock_spools: 0,
          in_stock_refills: 1,
          price: 19.99,
          purchase_date: "2026-12-01",
        },
      },
    ]);
  });

  it("goes to the material page from the stock card", async () => {
    renderShell();
    await userEvent.click(screen.getByTitle("Zur Materialverwaltung wechseln"));
    expect(screen.getByRole("heading", { name: "Materialverwaltung" })).toBeInTheDocument();
    expect(newButton()).not.toBeInTheDocument();
  });
});
