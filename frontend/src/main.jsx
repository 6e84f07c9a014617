import { StrictMode } from "react";
import { createRoot } from "react-dom/client";
import AppShell from "./components/AppShell.jsx";
import { suppressAutocomplete } from "./suppressAutocomplete.js";
// After the components, so that the shared button classes get their final look from this sheet.
import "./styles.css";

suppressAutocomplete();
createRoot(document.getElementById("root")).render(
  <StrictMode>
    <AppShell />
  </StrictMode>,
);
