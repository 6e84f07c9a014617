import { render, screen } from "@testing-library/react";
import { describe, expect, it, vi } from "vitest";
import { fakeShell } from "../testing/fakeShell.js";
import Dashboard from "./Dashboard.jsx";

const spools = (...remaining) => remaining.map((weight_remaining, i) => ({ id: i + 1, weight_remaining }));

describe("Dashboard", () => {
  it.each([
    ["no spools", [], 0, 0],
    ["50 g is not nearly empty", spools(50), 1, 0],
    ["49.9 g is", spools(49.9), 1, 1],
    ["a mixed stock", spools(0, 49.9, 50, 1000, 12), 5, 3],
  ])("counts %s", async (_, answer, total, nearlyEmpty) => {
    const internals = fakeShell({ get_spools: answer });
    render(<Dashboard onNavigate={() => {}} spoolsVersion={0} />);
    // The first render already reads 0 and 0: wait for the answer before looking.
    await internals.mock.results[0].value;
    await vi.waitFor(() => {
      expect(document.querySelector(".big-number")).toHaveTextContent(String(total));
      expect(screen.getByText(`Davon ${nearlyEmpty} fast leer`)).toBeInTheDocument();
    });
  });

  it("loads again when the version changes and keeps its counts when loading fails", async () => {
    const consoleError = vi.spyOn(console, "error").mockImplementation(() => {});
    vi.spyOn(window, "alert").mockImplementation(() => {});
    let answer = () => spools(10, 700);
    const internals = fakeShell({ get_spools: () => answer() });
    const { rerender } = render(<Dashboard onNavigate={() => {}} spoolsVersion={0} />);
    expect(await screen.findByText("Davon 1 fast leer")).toBeInTheDocument();

    answer = () => {
      throw "database is locked";
    };
    rerender(<Dashboard onNavigate={() => {}} spoolsVersion={1} />);
    await vi.waitFor(() => expect(consoleError).toHaveBeenCalledWith("Fehler beim Laden der Dashboard-Daten:", "database is locked"));
    expect(internals).toHaveBeenCalledTimes(2);
    expect(document.querySelector(".big-number")).toHaveTextContent("2");
    expect(screen.getByText("Davon 1 fast leer")).toBeInTheDocument();
  });

  it.each([
    ["a text", "database is locked", 'Fehler beim Laden der Daten: "database is locked"'],
    ["an object", { code: 5 }, 'Fehler beim Laden der Daten: {"code":5}'],
  ])("says so when loading fails with %s, and shows no counts it does not know", async (_, error, text) => {
    const consoleError = vi.spyOn(console, "error").mockImplementation(() => {});
    const alert = vi.spyOn(window, "alert").mockImplementation(() => {});
    fakeShell({
      get_spools: () => {
        throw error;
      },
    });
    render(<Dashboard onNavigate={() => {}} spoolsVersion={0} />);
    await vi.waitFor(() => expect(alert).toHaveBeenCalledWith(text));
    expect(alert).toHaveBeenCalledTimes(1);
    expect(consoleError).toHaveBeenCalledWith("Fehler beim Laden der Dashboard-Daten:", error);
    expect(document.querySelector(".big-number")).toHaveTextContent("0");
    expect(screen.getByText("Davon 0 fast leer")).toBeInTheDocument();
  });

  it("draws the print and statistics cards with their fixed texts", () => {
    fakeShell({ get_spools: [] });
    render(<Dashboard onNavigate={() => {}} spoolsVersion={0} />);
    expect(screen.getByText("Leerlauf")).toHaveClass("status-text");
    expect(document.querySelector(".status-dot")).toHaveClass("idle");
    expect(screen.getByText("Drucker bereit")).toBeInTheDocument();
    expect(screen.getByText("Statistik (Demo)").closest(".card")).toHaveClass("card-full-width");
    expect(screen.getByText("Keine Daten")).toBeInTheDocument();
  });

  it("switches to the material page from the stock card", () => {
    fakeShell({ get_spools: [] });
    const onNavigate = vi.fn();
    render(<Dashboard onNavigate={onNavigate} spoolsVersion={0} />);
    screen.getByText("Bestand (Spulen)").click();
    expect(onNavigate).toHaveBeenCalledWith("material");
  });
});
