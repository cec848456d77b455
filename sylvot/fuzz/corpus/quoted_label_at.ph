[a comment]
('my taxon':1,b@c:2,(d:1,e:1)95:0.5);