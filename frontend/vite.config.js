import { defineConfig } from "vite";
import react from "@vitejs/plugin-react";

// The program embeds the build output under fixed names; the page refers to them as they stand.
export default defineConfig({
  plugins: [react()],
  clearScreen: false,
  server: { port: 1420, strictPort: true },
  build: {
    outDir: "dist",
    emptyOutDir: true,
    modulePreload: false,
    rollupOptions: {
      output: {
        entryFileNames: "assets/index-Cb14rHVi.js",
        chunkFileNames: "assets/index-Cb14rHVi.js",
        assetFileNames: (info) =>
          (info.names?.[0] ?? info.name ?? "").endsWith(".css") ? "assets/index-2nPUIwDF.css" : "assets/[name][extname]",
      },
    },
  },
  test: {
    environment: "jsdom",
    setupFiles: ["./src/test-setup.js"],
    include: ["src/**/*.test.{js,jsx}"],
  },
});
