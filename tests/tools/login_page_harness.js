// Runs the demo login page's script against a stand-in document, submits the
// form once and calls fnLaunchUpdateFinish(), reporting what happened.
// Usage: node login_page_harness.js PAGE_FILE PAGE_ADDRESS USER SERVER_INDEX
"use strict";
const fs = require("fs");
const vm = require("vm");

const [pageFile, address, user, serverIndex] = process.argv.slice(2);
const html = fs.readFileSync(pageFile, "utf8");
const script = html.match(/<script>([\s\S]*?)<\/script>/)[1];
// The server list as the page offers it.
const options = [...html.matchAll(/<option value="([^"]*)">/g)].map((m) => ({ value: m[1] }));

const element = (fields) => Object.assign({ value: "", innerHTML: "" }, fields);
const elements = {
  user: element({ value: user }),
  password: element({ value: "secret" }),
  server: element({ options, selectedIndex: Number(serverIndex) }),
  login: element(),
  message: element(),
  status: element(),
};
const page = new URL(address);
const window = { location: { href: page.href, search: page.search } };
const context = vm.createContext({ window, document: { getElementById: (id) => elements[id] } });
vm.runInContext(script, context);

const submitted = elements.login.onsubmit();
console.log("submit " + submitted);
console.log("location " + (typeof window.location === "string" ? window.location : "unchanged"));
console.log("message " + elements.message.innerHTML);
vm.runInContext("fnLaunchUpdateFinish()", context);
console.log("status " + elements.status.innerHTML);
